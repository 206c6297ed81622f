#pragma once

#include "framework/ui/groupbox.h"
#include "framework/ui/label.h"
#include "framework/ui/separator.h"
#include "framework/ui/window.h"

// The About window: the product's picture, the version and two links. Any
// key or press on it closes it; Command-Q in it quits the application.
class AboutQuindleWindow : public fw::Window {
    Q_OBJECT
public:
    static const QString HomePageText;
    static const QString HomePageURL;
    static const QString EmailText;
    static const QString EmailURL;

    fw::GroupBox& GroupBox1() const { return *groupBox1_; }
    fw::Label& StaticText8() const { return *staticText8_; }
    fw::Label& StaticText3() const { return *staticText3_; }
    fw::Label& StaticText9() const { return *staticText9_; }
    fw::Label& StaticText4() const { return *staticText4_; }
    fw::Label& AppVersion() const { return *appVersion_; }
    fw::Separator& Separator1() const { return *separator1_; }

    bool StaticText3_MouseDown(int x, int y);
    bool StaticText4_MouseDown(int x, int y);
    void AppVersion_Open();

    bool Event_KeyDown(const QString& key) override;
    bool Event_MouseDown(int x, int y) override;
    void Event_Open() override;

protected:
    void Layout() override;
    void CreateControls() override;

private:
    fw::GroupBox* groupBox1_ = nullptr;
    fw::Label* staticText8_ = nullptr;
    fw::Label* staticText3_ = nullptr;
    fw::Label* staticText9_ = nullptr;
    fw::Label* staticText4_ = nullptr;
    fw::Label* appVersion_ = nullptr;
    fw::Separator* separator1_ = nullptr;
};

// The open About window, built when none is open.
AboutQuindleWindow& AboutQuindle();
