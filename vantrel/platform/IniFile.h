#pragma once
#include <cstdint>
#include <string>

// Reads one integer from an INI file the way the Windows profile-integer call does: section
// and key are matched without regard to case, blanks around names and values are ignored, the
// leading decimal integer of the value is taken (a value that does not start with one reads 0),
// and a missing file, section, key or an empty value gives the default. Nothing is written.
int32_t getPrivateProfileInt(const std::string& section, const std::string& key, int32_t defaultValue,
                             const std::string& path);

// Why the file at `path`, which is there, cannot be read (it is a device, a FIFO, a folder, not
// permitted, too large...), so that the caller can say so once; empty when it can be read or is
// missing. Such a file reads as a missing one above.
std::string profileFileProblem(const std::string& path);

// The integer conversion used for the values: optional blanks, an optional sign, then decimal
// digits up to the first other character; wraps around like a 32-bit unsigned accumulator.
int32_t profileStringToInt(const std::string& value);
