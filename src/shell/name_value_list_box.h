// A list of settings, one per row: the name on the left, its value on the right and a divider between
// them that the user can drag. Selecting a row opens an editor over the value: a drop-down list of fixed
// choices, an edit box, or a "..." button that opens the colour, font or file dialog. The editors write the
// new value straight into the row's record, which the owner keeps and reads when it closes.
#pragma once

#include <QListWidget>
#include <string>
#include <vector>

#include "shell/colorref.h"

class QComboBox;
class QLineEdit;
class QPushButton;

struct PropertyRow {
    std::string m_strName;
    std::string m_strValue;
    // 0 drop-down list, 1 edit box, 2 colour, 3 font, 4 file; any other value shows a "..." button that
    // does nothing.
    int m_nKind = 0;
    // For kind 0: every choice followed by "|", e.g. "a|b|c|".
    std::string m_strOptions;
};

// The choices of an option text: every piece that a "|" follows (a piece after the last "|" is not one).
std::vector<std::string> SplitPropertyOptions(const std::string& options);
// The colour of a value "RGB(r,g,b)" (each part read as atoi does, low 8 bits); 0 when the value holds
// no "RGB".
COLORREF ParseRgbValue(const std::string& value);
std::string FormatRgbValue(COLORREF colour);

class CNameValueListBox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 20;

    explicit CNameValueListBox(QWidget* parent = nullptr);
    ~CNameValueListBox() override;

    // Adds a row at the end; the list box keeps only the pointer. Returns the new index.
    int AddPropertyRow(PropertyRow* row);
    PropertyRow* GetPropertyRow(int index) const;

    int GetDivider() const { return m_nDivider; }
    int GetCurRow() const { return m_nCurRow; }
    bool IsDragging() const { return m_bDragging; }
    // The editors, created on first use (null before).
    QComboBox* ComboEditor() const { return m_combo; }
    QLineEdit* EditEditor() const { return m_edit; }
    QPushButton* ButtonEditor() const { return m_button; }

    // Paints one row into rect (the divider is fixed at the first paint).
    void DrawItem(QPainter& painter, const QRect& rect, int index);

protected:
    // The platform dialogs of the "..." button; true when the user chose something.
    virtual bool ChooseColor(COLORREF initial, COLORREF& chosen);
    virtual bool ChooseFont(std::string& faceName);
    virtual bool ChooseFile(const std::string& folder, std::string& path);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenEditor();
    void OnComboActivated(int index);
    void OnEditEdited(const QString& text);
    void OnButtonClicked();
    QRect EditorRect(int row) const;
    int RowAt(int y) const;

    QComboBox* m_combo = nullptr;
    QLineEdit* m_edit = nullptr;
    QPushButton* m_button = nullptr;
    int m_nCurRow = 1;
    int m_nDivider = 0;
    int m_nDragTop = 0;
    int m_nDragBottom = 0;
    int m_nDragX = 0;
    bool m_bDragging = false;
    bool m_bClickOpened = false; // the selection change of the click under way has opened the editor
};
