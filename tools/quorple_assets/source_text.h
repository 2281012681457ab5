// Reading the text sources of the assets: lines, words, numbers, and errors that name the file
// and line at fault.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// A fault in an asset source; the message begins with "file:line:".
class TAssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void FailAt(const std::string& file, int line, const std::string& what);

// The lines of a text file without their line ends; throws when the file can't be read.
std::vector<std::string> ReadLines(const std::string& path);
// The words of a line, split on blanks; a '#' followed by a blank or the line's end begins a
// comment (so "#a0b0c0" stays a word).
std::vector<std::string> SplitWords(const std::string& line);
// Whole and real numbers that must fill the whole word; throw naming file and line otherwise.
int ParseInt(const std::string& word, const std::string& file, int line);
double ParseReal(const std::string& word, const std::string& file, int line);
// The file name without its folders, for messages.
std::string BaseName(const std::string& path);
