// libFuzzer target for the ini ("private profile") reader and writer. The input is a section name, a key
// and a value, each ended by a zero byte, followed by the bytes of the ini file. The target reads the key
// from the file, writes the value, and checks that a successful write reads back as written (blanks around
// the value trimmed and one pair of quotes removed, as reading does), and that a refused write left the
// file unchanged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>

#include "platform/private_profile.h"

namespace {

const std::string& IniPath() {
    static const std::string path = [] {
        std::string pattern =
            (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/ini-fuzz-XXXXXX");
        const int fd = mkstemp(pattern.data());
        if (fd >= 0)
            close(fd);
        return pattern;
    }();
    return path;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Takes the text up to the next zero byte; false when there is none.
bool NextPart(std::string_view& input, std::string& part) {
    const std::size_t end = input.find('\0');
    if (end == std::string_view::npos)
        return false;
    part.assign(input.substr(0, end));
    input.remove_prefix(end + 1);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string section, key, value;
    if (!NextPart(input, section) || !NextPart(input, key) || !NextPart(input, value))
        return 0;
    if (value.size() > 1000)
        return 0;
    const std::string& path = IniPath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    platform::GetPrivateProfileString(section, key, "default", 32768, path);
    platform::GetPrivateProfileString(section, key, "", 8, path);

    const std::string before = ReadAll(path);
    if (!platform::WritePrivateProfileString(section, key, value, path)) {
        if (ReadAll(path) != before)
            std::abort(); // a refused write changed the file
        return 0;
    }
    std::string_view expected = Trim(value);
    if (expected.size() >= 2 && (expected.front() == '"' || expected.front() == '\'') &&
        expected.back() == expected.front())
        expected = expected.substr(1, expected.size() - 2);
    const std::string sentinel = "\x01missing";
    if (platform::GetPrivateProfileString(section, key, sentinel, 32768, path) !=
        (expected.empty() ? std::string() : std::string(expected)))
        std::abort(); // a written value does not read back
    return 0;
}
