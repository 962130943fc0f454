#include "exchange/lost_characters.h"

#include "foundation/number_text.h"
#include "foundation/text_store/exchange.h"
#include "foundation/translation.h"
#include "platform/mbcs.h"

void CLostCharacters::AddCell(int sheetRow) {
    ++m_cells;
    if (!m_firstRows.empty() && m_firstRows.back() == sheetRow)
        return;
    if (m_firstRows.size() < kRowsNamed)
        m_firstRows.push_back(sheetRow);
    else
        m_moreRows = true;
}

void CLostCharacters::AddName(int sheetRow, int nameRow, std::string_view kept) {
    AddCell(sheetRow);
    ++m_names;
    names.Add(nameRow, kept);
}

std::string CLostCharacters::Message() const {
    using namespace textstore;
    std::string rows;
    for (int row : m_firstRows)
        rows += (rows.empty() ? "" : ",") + IntToText(row);
    if (m_moreRows)
        rows += "...";
    std::string cells = TranslateText(kLostCharactersKey);
    platform::MbcsReplaceAll(cells, "%d", IntToText(m_cells));
    platform::MbcsReplaceAll(cells, "%s", rows);
    std::string text = cells + "\r\n";
    if (m_names > 0) {
        std::string names = TranslateText(kLostNamesKey);
        platform::MbcsReplaceAll(names, "%d", IntToText(m_names));
        text += names + "\r\n";
    }
    return text + TranslateText(kLostCharactersKeptKey);
}
