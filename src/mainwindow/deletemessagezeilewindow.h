#pragma once

#include "framework/ui/label.h"
#include "framework/ui/pushbutton.h"
#include "framework/ui/window.h"

// The "Info" dialog that asks before the selected rows of the main window's
// list leave the batch. It is modal to the main window: nothing else there
// can be used while it asks.
class DeleteMessageZeileWindow : public fw::Window {
    Q_OBJECT
public:
    fw::PushButton& ButtOk() const { return control<fw::PushButton>("ButtOk"); }
    fw::PushButton& ButtCancel() const { return control<fw::PushButton>("ButtCancel"); }
    fw::Label& txtMessage1() const { return control<fw::Label>("txtMessage1"); }
    fw::Label& txtMessage2() const { return control<fw::Label>("txtMessage2"); }
    fw::Label& txtMessage3() const { return control<fw::Label>("txtMessage3"); }

    // Ok removes the selected rows, unless a rename job runs or no row is
    // waiting for one any more; Cancel leaves everything as it was.
    void ButtOk_Action();
    void ButtCancel_Action();

    // Return or Enter is Ok, Escape is Cancel.
    bool Event_KeyDown(const QString& key) override;

protected:
    void Layout() override;
    void CreateControls() override;

private:
    template <class T> T& control(const char* name) const {
        return FindControl<T>(QString::fromLatin1(name));
    }
    void backToTheList();
};

// The open dialog, built when none is open.
DeleteMessageZeileWindow& DeleteMessageZeile();
