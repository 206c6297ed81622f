#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Quindle");
    window.resize(600, 220);
    window.show();
    return app.exec();
}
