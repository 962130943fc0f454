/*
 * Tests the file helpers against a fresh TempFolder: whole-file reads into a string or a
 * CByteBuffer, overwriting and appending writes, the path length limit of SaveBufferToFile,
 * existence checks, nested folder creation and recursive listing. Most tests check the return code
 * and also that an output argument keeps its old content when the call fails. BufferOf turns test
 * bytes into the CByteBuffer that the buffer functions take and fill.
 */
#include "foundation/file_utils.h"

#include "foundation/ini_utils.h"

#include "../platform/temp_folder.h"
#include "unreadable_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The buffer is sized to the byte count and the bytes are copied into m_pData, so GetLength equals
// bytes.size().
CByteBuffer BufferOf(const std::string& bytes) {
    CByteBuffer buffer(static_cast<int>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), buffer.m_pData);
    return buffer;
}

TEST(FileUtilsTest, ReadTextFileAppendsEveryByte) {
    TempFolder temp;
    temp.Write("zero", std::string("ab\0cd", 5));
    temp.Write("two", "cd");
    std::string text = "xy";
    // The text is appended to, and the result 4 is the length of the whole text ("xy" plus "cd"),
    // not the 2 bytes read.
    EXPECT_EQ(ReadTextFile(temp.Path("two"), text), 4);
    EXPECT_EQ(text, "xycd");
    text.clear();
    EXPECT_EQ(ReadTextFile(temp.Path("zero"), text), 5);
    EXPECT_EQ(text, std::string("ab\0cd", 5));
    // A missing file returns -1 and leaves the text as it was.
    EXPECT_EQ(ReadTextFile(temp.Path("missing"), text), -1);
    EXPECT_EQ(text, std::string("ab\0cd", 5));
    // A zero byte in one 32,768-byte piece loses nothing of it or of the next.
    std::string big(32768, 'a');
    // 32768 bytes with a zero at 10, plus "tail", make 32772. The zero must cut neither the first
    // piece nor the tail.
    big[10] = '\0';
    temp.Write("big", big + "tail");
    text.clear();
    EXPECT_EQ(ReadTextFile(temp.Path("big"), text), 32772);
    EXPECT_EQ(text, big + "tail");
}

// A FIFO or folder named like a file is no file to read: the reads say so at once and never wait for a
// writer, and an ini file that is a FIFO has no keys.
TEST(FileUtilsTest, ReadsOfAFifoOrFolderEndAtOnce) {
    TempFolder temp;
    ASSERT_EQ(mkfifo(temp.Path("fifo").c_str(), 0644), 0);
    ASSERT_EQ(mkdir(temp.Path("folder").c_str(), 0755), 0);
    const bool ended = test_files::EndsWithoutAWriter(temp.Path("fifo"), [&] {
        for (const std::string name : {"fifo", "folder"}) {
            SCOPED_TRACE(name);
            std::string text = "xy";
            EXPECT_EQ(ReadTextFile(temp.Path(name), text), -1);
            EXPECT_EQ(text, "xy");
            CByteBuffer buffer = BufferOf("old");
            EXPECT_EQ(ReadFileToBuffer(temp.Path(name), buffer), -1);
            // The failed read leaves the old 3-byte content in place.
            EXPECT_EQ(buffer.GetLength(), 3);
            CTextList keys;
            EXPECT_EQ(GetIniSectionKeys(temp.Path(name), "S", keys), 0);
        }
    });
    EXPECT_TRUE(ended) << "a read waited for a writer";
}

TEST(FileUtilsTest, WriteTextFileOverwritesOrAppends) {
    TempFolder temp;
    std::string path = temp.Path("t.txt");
    EXPECT_EQ(WriteTextFile(path, "one\r\n", true), 0);
    // The third argument true overwrites and false appends. The text is written only up to its
    // first zero byte, so "hidden" never reaches the file.
    EXPECT_EQ(WriteTextFile(path, std::string("two\0hidden", 10), false), 0);
    EXPECT_EQ(temp.Read("t.txt"), "one\r\ntwo");
    // Overwriting with an empty text leaves an empty file.
    EXPECT_EQ(WriteTextFile(path, "", true), 0);
    EXPECT_EQ(temp.Read("t.txt"), "");
    EXPECT_EQ(WriteTextFile(temp.Path("no/folder.txt"), "x", true), -1);
}

TEST(FileUtilsTest, FailedWritesAreReported) {
    // On Linux, every write to /dev/full fails for lack of space, which lets a failed write be
    // tested without a full disk.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    EXPECT_EQ(WriteTextFile("/dev/full", "data", true), -1);
    EXPECT_EQ(WriteBufferToFile("/dev/full", BufferOf("data"), 0), -1);
}

TEST(FileUtilsTest, ReadFileToBufferReplacesContent) {
    TempFolder temp;
    // 70000 bytes are more than 16 bits can count. The i * 7 pattern makes a shifted or dropped
    // byte show in the comparison.
    std::string big(70000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    temp.Write("big", big);
    temp.Write("empty", "");
    CByteBuffer buffer = BufferOf("old content");
    EXPECT_EQ(ReadFileToBuffer(temp.Path("big"), buffer), 70000);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.m_pData), 70000), big);
    // Two zero bytes follow the data in the buffer past its length.
    EXPECT_EQ(buffer.m_pData[70000], 0);
    EXPECT_EQ(buffer.m_pData[70001], 0);
    // An empty file replaces the old content with zero bytes and returns 0.
    EXPECT_EQ(ReadFileToBuffer(temp.Path("empty"), buffer), 0);
    EXPECT_EQ(buffer.GetLength(), 0);
    CByteBuffer kept = BufferOf("kept");
    EXPECT_EQ(ReadFileToBuffer(temp.Path("missing"), kept), -1);
    EXPECT_EQ(kept.GetLength(), 4);
}

TEST(FileUtilsTest, ReadFileToBufferRefusesAFileLongerThanABufferHolds) {
    // A sparse file of 2 GiB and a few bytes takes no disk.
    TempFolder temp;
    const std::string path = temp.Path("huge");
    temp.Write("huge", "");
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    // (1 << 31) + 5 = 2147483653 bytes, which is more than an int can hold (at most 2147483647).
    // The buffer keeps its length as an int, so the read must refuse the file and leave "kept"
    // alone.
    ASSERT_EQ(::ftruncate(fd, (off_t{1} << 31) + 5), 0);
    ::close(fd);
    CByteBuffer buffer = BufferOf("kept");
    EXPECT_EQ(ReadFileToBuffer(path, buffer), -1);
    EXPECT_EQ(buffer.GetLength(), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.m_pData), 4), "kept");
}

TEST(FileUtilsTest, WriteBufferToFileModes) {
    TempFolder temp;
    std::string path = temp.Path("b.bin");
    // Mode 1 appends to the file, as "a\0bcd" shows, and mode 2 replaces its content.
    EXPECT_EQ(WriteBufferToFile(path, BufferOf(std::string("a\0b", 3)), 0), 0);
    EXPECT_EQ(WriteBufferToFile(path, BufferOf("cd"), 1), 0);
    EXPECT_EQ(temp.Read("b.bin"), std::string("a\0bcd", 5));
    EXPECT_EQ(WriteBufferToFile(path, BufferOf("new"), 2), 0);
    EXPECT_EQ(temp.Read("b.bin"), "new");
    EXPECT_EQ(WriteBufferToFile(temp.Path("no/such"), BufferOf("x"), 0), -1);
}

TEST(FileUtilsTest, SaveBufferToFileRefusesAPathItWouldHaveToCut) {
    TempFolder temp;
    std::string dir = temp.Dir();
    // The full path is exactly 260 bytes and is accepted; one more byte makes it refused.
    std::string fits = dir + std::string(260 - dir.size(), 'f');
    EXPECT_EQ(SaveBufferToFile(fits, BufferOf("ok"), 0), 0);
    EXPECT_EQ(temp.Read(fits.substr(dir.size())), "ok");
    std::string tooLong = fits + "g";
    EXPECT_EQ(SaveBufferToFile(tooLong, BufferOf("no"), 0), -1);
    EXPECT_EQ(temp.Read(fits.substr(dir.size())), "ok"); // the 260-byte name was not written again
    EXPECT_FALSE(std::filesystem::exists(tooLong));
}

TEST(FileUtilsTest, FileExistsForFilesAndFoldersTakesTheNameLiterally) {
    TempFolder temp;
    temp.Write("a.csv", "");
    temp.Write("result xy.csv", "");
    EXPECT_TRUE(FileExists(temp.Path("a.csv")));
    // Path("") names the folder itself, so FileExists is also true for folders.
    EXPECT_TRUE(FileExists(temp.Path("")));
    EXPECT_FALSE(FileExists(temp.Path("b.csv")));
    // Wildcard characters are part of the name, never a pattern.
    EXPECT_FALSE(FileExists(temp.Path("*.csv")));
    EXPECT_FALSE(FileExists(temp.Path("result ??.csv")));
    temp.Write("result ??.csv", "");
    EXPECT_TRUE(FileExists(temp.Path("result ??.csv")));
}

TEST(FileUtilsTest, CreateDirectoryPathCreatesEveryLevelAndAlwaysReturnsZero) {
    TempFolder temp;
    EXPECT_EQ(CreateDirectoryPath(temp.Path("A/B/C")), 0);
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path("A/B/C")));
    EXPECT_EQ(CreateDirectoryPath(temp.Path("A/B/C")), 0);
    // The GBK pair whose trail byte is a backslash is kept whole, and the folder is created under
    // its UTF-8 name, which the next check looks for.
    EXPECT_EQ(CreateDirectoryPath(temp.Path("A/\x81\x5C/D/")), 0); // 乗 ends in "\": not a separator
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path("A/\xE4\xB9\x97/D")));
    temp.Write("file", "");
    // A path running through a file cannot be created, and the result is still 0.
    EXPECT_EQ(CreateDirectoryPath(temp.Path("file/x")), 0);
}

TEST(FileUtilsTest, ListDirectoryNamesPathsAndRecursion) {
    TempFolder temp;
    temp.Write("f.txt", "");
    std::filesystem::create_directories(temp.Path("sub/subsub"));
    temp.Write("sub/subsub/name", "");
    // sub/loop points back at sub, so a recursive listing that followed it would never end.
    std::filesystem::create_directory_symlink(temp.Path("sub"), temp.Path("sub/loop"));

    CTextList flat;
    // Without recursion, the names come without a folder part.
    EXPECT_EQ(ListDirectory(temp.Path(""), flat, false, false), 2);
    EXPECT_EQ(flat.GetAt(0), "f.txt");
    EXPECT_EQ(flat.GetAt(1), "sub");

    CTextList relative;
    relative.Add("earlier");
    // The result 6 counts the earlier item too: earlier, f.txt, sub, sub/loop, sub/subsub and
    // sub/subsub/name. The link is listed but not entered.
    EXPECT_EQ(ListDirectory(temp.Path(""), relative, true, false), 6);
    EXPECT_EQ(relative.GetAt(3), "sub/loop");
    EXPECT_EQ(relative.GetAt(4), "sub/subsub");
    EXPECT_EQ(relative.GetAt(5), "sub/subsub/name");

    CTextList full;
    // With full paths each entry starts with the listed folder. The fifth argument does not
    // filter, since all three entries come back.
    EXPECT_EQ(ListDirectory(temp.Path("sub"), full, true, true, "ignored"), 3);
    EXPECT_EQ(full.GetAt(2), temp.Path("sub/subsub/name"));

    CTextList untouched;
    untouched.Add("x");
    // A missing folder returns 0 and adds nothing to the list.
    EXPECT_EQ(ListDirectory(temp.Path("missing"), untouched, true, true), 0);
    EXPECT_EQ(untouched.GetSize(), 1);
}

} // namespace
