// A path that is no list to read is told at once for what it is, by every reader and in both scripts: a
// FIFO, socket or device is never waited on, and a folder or a file without read permission is not
// mistaken for an empty list. The previous list stays loaded.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "exchange/list_readers.h"
#include "exchange_test_env.h"
#include "foundation/runtime_store.h"
#include "language_scope.h"
#include "placement/placement_model.h"
#include "platform/codepage.h"
#include "shell/model/result_list.h"
#include "unreadable_files.h"

namespace {

using exchange_test::Cp;
using exchange_test::ExchangeTest;
using exchange_test::ReadBytes;
using exchange_test::WriteBytes;

using UnreadableList = ExchangeTest;

enum class Kind { Fifo, Folder, Closed };

TEST_F(UnreadableList, EveryReaderTellsWhyItCannotReadThePath) {
    ASSERT_EQ(ReadTextList(CopyFixture("students_gbk.csv")), 0);
    const std::string copy = RuntimeValue("ExcelCopy", "", false);
    const std::string students = Cp("张三");

    const struct {
        const char* name;
        int (*reader)(const std::string&);
        Kind kind;
        const char* simplified;
        const char* traditional;
    } cases[] = {
        {"fifo.csv", ReadTextList, Kind::Fifo, "这不是普通文件.", "這不是一般檔案."},
        {"folder.txt", ReadTextList, Kind::Folder, "这是一个文件夹.", "這是一個資料夾."},
        {"closed.csv", ReadTextList, Kind::Closed, "没有访问这个文件的权限.", "沒有存取這個檔案的權限."},
        {"fifo.xlsx", ReadExcelList, Kind::Fifo, "这不是普通文件.", "這不是一般檔案."},
        {"folder.xlsx", ReadExcelList, Kind::Folder, "这是一个文件夹.", "這是一個資料夾."},
        {"closed.xlsx", ReadExcelList, Kind::Closed, "没有访问这个文件的权限.", "沒有存取這個檔案的權限."},
        {"fifo.xls", ReadEtList, Kind::Fifo, "这不是普通文件.", "這不是一般檔案."},
        {"closed.et", ReadEtList, Kind::Closed, "没有访问这个文件的权限.", "沒有存取這個檔案的權限."},
    };
    for (const auto& c : cases) {
        const std::string path = Path(c.name);
        switch (c.kind) {
        case Kind::Fifo:
            ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
            break;
        case Kind::Folder:
            ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
            break;
        case Kind::Closed:
            WriteBytes(path,
                       ReadBytes(CopyFixture(std::string(c.name).ends_with(".csv")  ? "students_gbk.csv"
                                             : std::string(c.name).ends_with(".et") ? "students.xls"
                                                                                    : "students.xlsx")));
            ASSERT_EQ(chmod(path.c_str(), 0), 0);
            break;
        }
        for (const char* langId : {"0804", "0404"}) {
            SCOPED_TRACE(std::string(c.name) + " " + langId);
            const LanguageScope language(langId);
            const bool traditional = std::string(langId) == "0404";
            const std::string cause = platform::Utf8ToCodePage(traditional ? c.traditional : c.simplified);
            const std::string failed =
                platform::Utf8ToCodePage(traditional ? "讀取檔案失敗:" : "读取文件失败:");
            // The text reader names the file; a workbook reader tells the engine's failure and its cause.
            const std::string expected =
                c.reader == ReadTextList ? failed + path + "\r\n" + cause
                                         : failed + "\r\n" +
                                               platform::Utf8ToCodePage(traditional ? "無法開啟活頁簿檔案."
                                                                                    : "无法打开工作簿文件.") +
                                               cause;
            messages->Clear();
            int result = 0;
            const auto read = [&] { result = c.reader(path); };
            if (c.kind == Kind::Fifo)
                EXPECT_TRUE(test_files::EndsWithoutAWriter(path, read)) << "the reader waited for a writer";
            else if (c.kind == Kind::Closed)
                ASSERT_TRUE(test_files::RunWithoutPermissionOverride(read));
            else
                read();
            EXPECT_EQ(result, -1);
            ASSERT_EQ(messages->Count(), 1u);
            EXPECT_EQ(messages->LastText(), expected);
        }
        EXPECT_EQ(thePlacementModel.m_nStudentCount, 3);
        EXPECT_EQ(GetResultList().GetItemText(0, 2), students);
        EXPECT_EQ(RuntimeValue("ExcelCopy", "", false), copy);
    }
}

} // namespace
