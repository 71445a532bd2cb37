#pragma once
// File operations on "stat.log". The caller holds the manager's file lock around each of them.

#include <windows.h>

#include <string>
#include <vector>

namespace pl {

enum class StatAppendOutcome {
    Written,     // every record written, or the write stopped at a failed one
    SizeLimit,   // the file has reached its limit: nothing written
    OpenFailed,  // the file could not be opened (missing folder, or held by another process)
};

// Opens the file for writing without sharing (creating it when missing) and appends each record with
// its line feed while the file is below its size limit. size receives the file's size when known.
StatAppendOutcome AppendStatRecords(const std::wstring& path, const std::vector<std::string>& records,
                                    ULONGLONG& size);

// Reads the first bytes of the file (at most the upload limit), sharing it for reading. hasMore
// tells whether the file holds more than was read. Empty when the file is missing or empty.
std::string ReadStatFileHead(const std::wstring& path, bool& hasMore);

// Removes the first length bytes from the file, keeping whatever follows them; a file with nothing
// left is deleted. False when the file exists but could not be changed.
bool RemoveStatFileHead(const std::wstring& path, ULONGLONG length);

}  // namespace pl
