// A failed write or read is told by its cause, in both code pages.
#include "foundation/file_write_error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "foundation/file_read_error_text.h"
#include "language_scope.h"
#include "platform/codepage.h"
#include "test_files.h"

namespace {

using Step = platform::FileWriteError::Step;
using test_files::Cp;

// Causes that no test can bring about on this machine (a full disk, a read-only file system) are told as
// plainly as those it can; each cause has a text of its own.
TEST(FileWriteErrorText, EachCauseIsToldInBothCodePages) {
    const struct Case {
        Step step;
        int number;
        const char* simplified;
        const char* traditional;
    } cases[] = {
        {Step::Write, ENOSPC, "磁盘空间不足(或已用完磁盘配额).", "磁碟空間不足(或已用完磁碟配額)."},
        {Step::Sync, EDQUOT, "磁盘空间不足(或已用完磁盘配额).", "磁碟空間不足(或已用完磁碟配額)."},
        {Step::Write, EFBIG, "文件超过了系统允许的大小.", "檔案超過了系統允許的大小."},
        {Step::Create, EACCES, "文件夹不能写入.", "資料夾不能寫入."},
        {Step::Target, EACCES, "没有访问这个文件的权限.", "沒有存取這個檔案的權限."},
        {Step::Create, EROFS, "磁盘是只读的.", "磁碟是唯讀的."},
        {Step::Create, ENOENT, "文件夹不存在.", "資料夾不存在."},
        {Step::Target, ELOOP, "文件的链接形成了循环,找不到真正的文件.",
         "檔案的連結形成了循環,找不到真正的檔案."},
        {Step::Target, EINVAL, "这不是普通文件.", "這不是一般檔案."},
        {Step::Replace, EEXIST, "已有同名的文件.", "已有同名的檔案."},
        {Step::Write, EIO, "磁盘读写出错.", "磁碟讀寫出錯."},
    };
    for (const auto& [langId, codePage] :
         {std::pair{"0804", platform::kCodePageGbk}, {"0404", platform::kCodePageBig5}}) {
        const LanguageScope language(langId);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(langId) + " " + std::to_string(c.number));
            EXPECT_EQ(
                FileWriteErrorText({c.step, c.number}),
                platform::Utf8ToCodePage(codePage == platform::kCodePageGbk ? c.simplified : c.traditional));
        }
    }
    // A cause without a text of its own is said in the system's words.
    EXPECT_EQ(FileWriteErrorText({Step::Write, EXFULL}), Cp("系统报告的错误:") + std::strerror(EXFULL));
}

// A file that cannot be opened for reading is told with the writers' texts: a FIFO, socket or device as
// not a regular file.
TEST(FileWriteErrorText, ReadFailuresAreToldWithTheSameCauses) {
    const struct {
        int number;
        const char* text;
    } cases[] = {
        {EACCES, "没有访问这个文件的权限."},
        {EISDIR, "这是一个文件夹."},
        {ENXIO, "这不是普通文件."},
        {ENODEV, "这不是普通文件."},
        {ELOOP, "文件的链接形成了循环,找不到真正的文件."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileReadErrorText(c.number), Cp(c.text)) << c.number;
}

} // namespace
