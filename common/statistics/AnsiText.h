#pragma once
// Conversions between UTF-16 and the ANSI code page, the encoding of the statistics records and file.
// Characters the code page lacks become its default character.

#include <string>

namespace pl {

std::string ToAnsiText(const std::u16string& text);
std::u16string FromAnsiText(const std::string& bytes);

}  // namespace pl
