// A progress bar that paints itself: the filled bar from the left, the rest in a second colour, and a
// centred text drawn in one colour over the bar and in another over the rest. The text is the control's
// own text when it has one, otherwise the percentage of the position.
#pragma once

#include <QWidget>
#include <atomic>
#include <string>

#include "shell/colorref.h"

class CLabelProgressCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CLabelProgressCtrl(QWidget* parent = nullptr);

    // Stores both ends; nothing is checked or repainted.
    void SetRange(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    // Stores the position and repaints when the bar's pixel width changes. Returns the old position.
    // May be called from any thread; the work then happens on the control's own thread.
    int SetPos(int pos);
    int GetPos() const { return m_nPos; }
    int StepIt() { return SetPos(m_nPos + m_nStep); }
    // The bar colour, shown at the next repaint. Any thread.
    void SetBarColor(COLORREF colour);
    COLORREF GetBarColor() const { return m_clrBar; }
    // The control's own text; an empty text brings the percentage back. Repaints when it changes. Any
    // thread.
    void SetWindowText(const std::string& text);
    std::string GetWindowText() const { return m_strLabel; }
    // The text that the next paint shows.
    std::string DisplayText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int BarWidth(int width) const;

    std::atomic<int> m_nPos{0};
    int m_nStep = 1;
    int m_nUpper = 100;
    int m_nLower = 0;
    std::string m_strLabel;
    bool m_bShowText = true;
    int m_nBarWidth = -1;
    COLORREF m_clrBar;
    COLORREF m_clrBk;
    COLORREF m_clrTextOnBk;
    COLORREF m_clrTextOnBar;
};
