#pragma once

#include "framework/ui/menubar.h"

#include <span>

// The program's one menu bar, a File and an Edit menu, as a table.
std::span<const fw::MenuRow> MenuRows();

// The menu bar, built on first use and the same object for the whole run.
fw::MenuBar& Menu();

// The Edit menu's Undo item, whose automatic enabling the rename job, Undo
// and the intake switch.
fw::MenuItem& EditUndo();
