// Shared helpers of the sample tests: a temporary folder, whole-file reads and language-mode switching.
#pragma once

#include "samples/sample_images.h"

#include <string>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder with a trailing "/" (ASCII, so the same in every code page).
    std::string Dir() const { return path_ + "/"; }

private:
    std::string path_;
};

// The bytes of a file named by a code-page path; empty when it cannot be read.
std::string ReadBytes(const std::string& codePagePath);
// The bytes of one carried image.
std::string ImageBytes(SampleImage image);

// Switches the language mode, the system code page and the translation table to a language id, for
// the life of the object; the fixed test mode (0804) comes back afterwards.
class LanguageScope {
public:
    explicit LanguageScope(const char* langId);
    ~LanguageScope();
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;
};
