#include "exchange/exchange_ui.h"

ExchangeUi& GetExchangeUi() {
    static ExchangeUi ui;
    return ui;
}

void* ExchangeMainWindow() {
    const auto& window = GetExchangeUi().mainWindow;
    return window ? window() : nullptr;
}

CReadingSession::CReadingSession(int total, bool textList) {
    ExchangeUi& ui = GetExchangeUi();
    if (ui.setReading)
        ui.setReading(true);
    if (ui.startProgress)
        ui.startProgress(total, textList);
}

CReadingSession::~CReadingSession() {
    Finish();
}

void CReadingSession::Row(int sheetRow) {
    if (GetExchangeUi().rowProgress)
        GetExchangeUi().rowProgress(sheetRow);
}

void CReadingSession::Finish() {
    if (m_finished)
        return;
    m_finished = true;
    ExchangeUi& ui = GetExchangeUi();
    if (ui.setReading)
        ui.setReading(false);
    if (ui.endProgress)
        ui.endProgress();
}
