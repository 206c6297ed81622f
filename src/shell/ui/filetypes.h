#pragma once

#include "framework/ui/filetype.h"

// The program's three file types, registered once at start-up, before any
// window accepts drops: folders, any file, and name list files.
namespace FileTypes {

const fw::FileType& SpecialFolder();
const fw::FileType& SpecialAny();
const fw::FileType& TextNameListType();

// Registers the three types with the framework, in this order.
void RegisterAll();

} // namespace FileTypes
