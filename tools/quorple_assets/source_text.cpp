// Reading the text sources of the assets.
// Relies on the standard library only.
#include "source_text.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

void FailAt(const std::string& file, int line, const std::string& what)
{
    throw TAssetError(file + ":" + std::to_string(line) + ": " + what);
}

std::vector<std::string> ReadLines(const std::string& path)
{
    // Binary mode leaves line ends untouched; the '\r' of a CRLF line is stripped below, so both
    // styles of line end read alike.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw TAssetError(path + ": cannot be read");
    }
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> SplitWords(const std::string& line)
{
    size_t comment = 0;
    // A '#' followed by a word character is skipped: in "key #a0b0c0 # red" the first '#' stays
    // and the second starts the comment.
    while ((comment = line.find('#', comment)) != std::string::npos) {
        if (comment + 1 == line.size() || line[comment + 1] == ' ' || line[comment + 1] == '\t') {
            break;
        }
        ++comment;
    }
    std::istringstream in(line.substr(0, comment));
    std::vector<std::string> words;
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

int ParseInt(const std::string& word, const std::string& file, int line)
{
    char* end = nullptr;
    long value = std::strtol(word.c_str(), &end, 10);
    // The end pointer must reach the end of the word, so "12x" fails; the bound of a million keeps
    // the cast to int in range.
    if (word.empty() || *end != '\0' || value < -1000000 || value > 1000000) {
        FailAt(file, line, "\"" + word + "\" is not a whole number");
    }
    return static_cast<int>(value);
}

double ParseReal(const std::string& word, const std::string& file, int line)
{
    char* end = nullptr;
    double value = std::strtod(word.c_str(), &end);
    if (word.empty() || *end != '\0') {
        FailAt(file, line, "\"" + word + "\" is not a number");
    }
    return value;
}

std::string BaseName(const std::string& path)
{
    // Only '/' separates folders here, so "a/b/c.txt" gives "c.txt" and a path without a slash
    // comes back whole.
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
