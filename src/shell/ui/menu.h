#pragma once

#include "framework/ui/menubar.h"

// The program's one menu bar, a File and an Edit menu, as a table. Windows
// hook their menu handlers to its items by name, checked against it while
// the program is compiled.
inline constexpr fw::MenuRow MenuTable[] = {
    {nullptr, "FileMenu", fw::MenuKind::Plain, "&File", nullptr, false},
    {"FileMenu", "AboutQuindleMenu", fw::MenuKind::AppleMenuItem, "About Quindle ...", "Cmd+I",
     true},
    {"FileMenu", "Sep", fw::MenuKind::AppleMenuItem, "-", nullptr, false},
    {"FileMenu", "PreferencesMenu", fw::MenuKind::PrefsMenuItem, "Preferences ...", "Cmd+,", true},
    {"FileMenu", "RenameMenu", fw::MenuKind::Plain, "Rename", "Cmd+R", true},
    {"FileMenu", "FileQuit", fw::MenuKind::QuitMenuItem, "&Quit", "Cmd+Q", true},
    {nullptr, "EditMenu", fw::MenuKind::Plain, "&Edit", nullptr, false},
    {"EditMenu", "EditUndo", fw::MenuKind::Plain, "&Undo", "Cmd+Z", false},
    {"EditMenu", "UntitledMenu1", fw::MenuKind::Plain, "-", nullptr, false},
    {"EditMenu", "EditCut", fw::MenuKind::Plain, "&Cut", "Cmd+X", true},
    {"EditMenu", "EditCopy", fw::MenuKind::Plain, "&Copy", "Cmd+C", true},
    {"EditMenu", "EditPaste", fw::MenuKind::Plain, "&Paste", "Cmd+V", true},
    {"EditMenu", "EditClear", fw::MenuKind::Plain, "&Clear", "", false},
};

// The menu bar, built on first use and the same object for the whole run.
fw::MenuBar& Menu();

// The Edit menu's Undo item, whose automatic enabling the rename job, Undo
// and the intake switch.
fw::MenuItem& EditUndo();
