#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>

// The screen of a program started on Qt's VNC platform, as a user at a
// remote viewer has it: the test presses keys and the mouse through the RFB
// protocol (version 3.3, no authentication, raw pixels), so the program
// runs as it does for a user, with no hook of its own.
class RemoteScreen {
public:
    // Key symbols of the X Window System, which the protocol speaks.
    enum Key : uint32_t {
        Return = 0xff0d,
        Escape = 0xff1b,
        Down = 0xff54,
        ShiftLeft = 0xffe1,
        ControlLeft = 0xffe3
    };

    // Connects once the program listens, and introduces the viewer.
    bool connect(quint16 port, QDeadlineTimer deadline) {
        while (!deadline.hasExpired()) {
            socket_.connectToHost(QStringLiteral("127.0.0.1"), port);
            if (socket_.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 1))))
                return introduce(deadline);
            // Not listening yet: the program is still starting.
            socket_.abort();
            QThread::msleep(20);
        }
        return false;
    }

    // Asks for a picture and waits for it: what was sent before has been read
    // by the program's event loop. Two in a row also let the events the
    // first one's input raised be delivered.
    bool sync(QDeadlineTimer deadline) {
        for (int i = 0; i < 2; ++i) {
            QByteArray request(10, '\0');
            request[0] = 3; // framebuffer update request, not incremental
            putU16(request, 6, 1);
            putU16(request, 8, 1);
            socket_.write(request);
            if (!readUpdate(deadline))
                return false;
        }
        return true;
    }

    // The whole screen as the program shows it; a null image when it does
    // not answer in time.
    QImage grab(QDeadlineTimer deadline) {
        QImage image(width_, height_, QImage::Format_RGB32);
        image.fill(Qt::black);
        QByteArray request(10, '\0');
        request[0] = 3;
        putU16(request, 6, quint16(width_));
        putU16(request, 8, quint16(height_));
        socket_.write(request);
        return readUpdate(deadline, &image) ? image : QImage();
    }

    // The pointer comes to the place first, as a hand's does.
    void click(QPoint at) {
        pointer(at, 0);
        pointer(at, 1);
        pointer(at, 0);
    }

    // The click made while the keys are held down; false when the program
    // did not take the keys in time. The program learns of the held keys
    // before the click, which it reads with what it holds by then.
    bool click(QPoint at, std::initializer_list<uint32_t> held, QDeadlineTimer deadline) {
        for (const uint32_t key : held)
            keyEvent(key, true);
        const bool taken = sync(deadline);
        click(at);
        for (const uint32_t key : held)
            keyEvent(key, false);
        return taken;
    }

    void press(uint32_t key) {
        keyEvent(key, true);
        keyEvent(key, false);
    }

    // The key pressed while the modifier is held down ('q' with ControlLeft).
    void chord(uint32_t modifier, uint32_t key) {
        keyEvent(modifier, true);
        press(key);
        keyEvent(modifier, false);
    }

private:
    bool introduce(QDeadlineTimer deadline) {
        QByteArray version;
        if (!read(12, deadline, version) || !version.startsWith("RFB 003."))
            return false;
        socket_.write("RFB 003.003\n");
        QByteArray security;
        if (!read(4, deadline, security) || qFromBigEndian<quint32>(security.constData()) != 1)
            return false;
        socket_.write(QByteArray(1, '\1')); // shared
        QByteArray init;
        if (!read(24, deadline, init))
            return false;
        bytesPerPixel_ = quint8(init[4]) / 8;
        width_ = qFromBigEndian<quint16>(init.constData());
        height_ = qFromBigEndian<quint16>(init.constData() + 2);
        QByteArray name;
        if (!read(qFromBigEndian<quint32>(init.constData() + 20), deadline, name))
            return false;
        // Pixels as the server holds them, sent raw.
        QByteArray format(4, '\0');
        format.append(init.mid(4, 16));
        socket_.write(format);
        QByteArray encodings(8, '\0');
        encodings[0] = 2;
        putU16(encodings, 2, 1); // one encoding: raw (0)
        socket_.write(encodings);
        return socket_.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 1))) &&
               bytesPerPixel_ > 0;
    }

    bool readUpdate(QDeadlineTimer deadline, QImage* into = nullptr) {
        QByteArray head;
        if (!read(4, deadline, head) || head[0] != 0)
            return false;
        const int rects = qFromBigEndian<quint16>(head.constData() + 2);
        for (int i = 0; i < rects; ++i) {
            QByteArray rect;
            if (!read(12, deadline, rect))
                return false;
            const qint64 w = qFromBigEndian<quint16>(rect.constData() + 4);
            const qint64 h = qFromBigEndian<quint16>(rect.constData() + 6);
            QByteArray pixels;
            if (!read(w * h * bytesPerPixel_, deadline, pixels))
                return false;
            const int x = qFromBigEndian<quint16>(rect.constData());
            const int y = qFromBigEndian<quint16>(rect.constData() + 2);
            if (into && bytesPerPixel_ == 4 && into->rect().contains(QRect(x, y, int(w), int(h)))) {
                for (int row = 0; row < h; ++row)
                    memcpy(into->scanLine(y + row) + x * 4, pixels.constData() + row * w * 4,
                           size_t(w * 4));
            }
        }
        return true;
    }

    void pointer(QPoint at, char buttons) {
        QByteArray event(6, '\0');
        event[0] = 5;
        event[1] = buttons;
        putU16(event, 2, quint16(at.x()));
        putU16(event, 4, quint16(at.y()));
        socket_.write(event);
        socket_.flush();
    }

    void keyEvent(uint32_t key, bool down) {
        QByteArray event(8, '\0');
        event[0] = 4;
        event[1] = down ? 1 : 0;
        qToBigEndian<quint32>(key, event.data() + 4);
        socket_.write(event);
        socket_.flush();
    }

    bool read(qint64 bytes, QDeadlineTimer deadline, QByteArray& into) {
        into.clear();
        while (into.size() < bytes) {
            if (socket_.bytesAvailable() == 0 &&
                (deadline.hasExpired() ||
                 !socket_.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)))))
                return false;
            into.append(socket_.read(bytes - into.size()));
        }
        return true;
    }

    static void putU16(QByteArray& bytes, int at, quint16 value) {
        qToBigEndian<quint16>(value, bytes.data() + at);
    }

    QTcpSocket socket_;
    int bytesPerPixel_ = 0;
    int width_ = 0;
    int height_ = 0;
};
