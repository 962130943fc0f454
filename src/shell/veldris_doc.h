// The program's document: it holds no data. Student lists are opened by the main window's own Open
// command, never loaded into or saved from the document.
#pragma once

class CVeldrisDoc {
public:
    // Creates the (empty) new document; always succeeds.
    bool OnNewDocument() { return true; }
};
