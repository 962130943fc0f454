/*
 * Shows a compiled help archive in a window of its own: a contents tree on the left and a page
 * browser on the right, both fed from the one CChmArchive the viewer owns. OpenFile opens the
 * archive, reads its contents sitemap, builds the tree from each topic's depth and makes the first
 * item current. Making an item current calls ShowTopic, which points the browser at the topic's
 * path; the browser's loadResource then reads that page and everything it links to out of the same
 * archive.
 */
#include "shell/help_viewer.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QTextBrowser>
#include <QTreeWidget>
#include <vector>

#include "shell/bitmap_resource.h"

namespace {

// A page view that takes pages, style sheets and images from the archive.
class ChmBrowser : public QTextBrowser {
public:
    ChmBrowser(const CChmArchive& archive, QWidget* parent) : QTextBrowser(parent), m_archive(archive) {
        setOpenExternalLinks(false);
        setOpenLinks(true);
    }
    // Every resource a page asks for (the page itself, style sheets, images) is looked up by the
    // URL's path inside the archive, so "chm:/a/b.html" reads "/a/b.html". HTML and style sheets
    // come back as UTF-8 text and anything else as raw bytes; an empty path or a failed read gives
    // an empty QVariant.
    QVariant loadResource(int type, const QUrl& name) override {
        std::string bytes;
        const std::string path = name.path().toStdString();
        if (!path.empty() && m_archive.Read(path, bytes)) {
            if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
                return QString::fromUtf8(bytes.data(), static_cast<int>(bytes.size()));
            return QByteArray(bytes.data(), static_cast<int>(bytes.size()));
        }
        return QVariant();
    }

private:
    const CChmArchive& m_archive;
};

// Item data role that holds a topic's path inside the archive, read back when the item becomes
// current.
constexpr int kLocalRole = Qt::UserRole + 1;

} // namespace

CHelpViewer::CHelpViewer(QWidget* parent)
    : QWidget(parent, Qt::Window), m_archive(std::make_unique<CChmArchive>()) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(ProgramIcon());
    auto* splitter = new QSplitter(this);
    m_contents = new QTreeWidget(splitter);
    m_contents->header()->hide();
    // The archive is created in the initializer list, so the browser can take a reference to it
    // before any file is opened.
    m_page = new ChmBrowser(*m_archive, splitter);
    splitter->addWidget(m_contents);
    splitter->addWidget(m_page);
    splitter->setStretchFactor(1, 3);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    resize(820, 560);
    // Fires for clicks, keys and the setCurrentItem call in OpenFile; a null item, as when the
    // tree is cleared, is ignored.
    connect(m_contents, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            ShowTopic(item->data(0, kLocalRole).toString().toStdString());
    });
}

CHelpViewer::~CHelpViewer() = default;

bool CHelpViewer::OpenFile(const std::string& path) {
    // Cleared first so that a failed open leaves an empty tree rather than the previous file's
    // contents.
    m_contents->clear();
    if (!m_archive->Open(path))
        return false;
    std::string sitemap;
    const std::string contents = m_archive->ContentsPath();
    std::vector<ChmTopic> topics;
    if (!contents.empty() && m_archive->Read(contents, sitemap))
        topics = ParseChmContents(sitemap);
    std::vector<QTreeWidgetItem*> parents;
    for (const ChmTopic& topic : topics) {
        // parents is the chain of open ancestors. Cutting it to the topic's depth leaves the
        // parent last: depth 0 empties it and the item goes to the top level, depth 2 keeps two
        // items and the new one hangs under the second. The new item is then pushed so a deeper
        // topic that follows finds it.
        parents.resize(static_cast<std::size_t>(topic.depth));
        QTreeWidgetItem* item =
            parents.empty() ? new QTreeWidgetItem(m_contents) : new QTreeWidgetItem(parents.back());
        item->setText(0, QString::fromUtf8(topic.name.c_str()));
        item->setData(0, kLocalRole, QString::fromUtf8(topic.local.c_str()));
        parents.push_back(item);
    }
    m_contents->expandAll();
    std::string page;
    // A current top-level item shows its page through the currentItemChanged handler; without a
    // tree the viewer falls back to /index.html when the archive has it, and otherwise shows no
    // page.
    if (m_contents->topLevelItemCount() > 0)
        m_contents->setCurrentItem(m_contents->topLevelItem(0));
    else if (m_archive->Read("/index.html", page))
        ShowTopic("index.html");
    return true;
}

void CHelpViewer::ShowTopic(const std::string& local) {
    // Makes the path absolute inside the archive, matching what loadResource reads: "a.html"
    // becomes "/a.html"; an empty path stays empty.
    const std::string path = local.empty() || local[0] == '/' ? local : "/" + local;
    m_page->setSource(QUrl(QStringLiteral("chm:") + QString::fromUtf8(path.c_str())),
                      QTextDocument::HtmlResource);
    // A page without a title keeps the window's previous title.
    if (!m_page->documentTitle().isEmpty())
        setWindowTitle(m_page->documentTitle());
}
