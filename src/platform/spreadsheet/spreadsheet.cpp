// Spreadsheet engine library.
