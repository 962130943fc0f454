// A window of our own that shows a compiled-HTML-help file: its table of contents on the left and the
// chosen page on the right. Used when the system associates no program with such files.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "shell/chm_archive.h"

class QTextBrowser;
class QTreeWidget;

class CHelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit CHelpViewer(QWidget* parent = nullptr);
    ~CHelpViewer() override;

    // Opens the file (a file-system path) and shows its first topic; false when it cannot be read.
    bool OpenFile(const std::string& path);
    QTreeWidget* Contents() const { return m_contents; }
    QTextBrowser* Page() const { return m_page; }
    // Shows a page of the archive by its path inside it.
    void ShowTopic(const std::string& local);

private:
    std::unique_ptr<CChmArchive> m_archive;
    QTreeWidget* m_contents;
    QTextBrowser* m_page;
};
