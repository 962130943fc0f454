// The program's version text, its client name and the built-in server base address.
#pragma once

#include <string>

// "1.059A": shown in the caption and the offer, sent with every request, compared with the server's.
std::string GetVersionString();
// "Veldris": the user agent of every server request and server test.
std::string GetClientName();
// The server base address that the server address dialog offers; begins with "http://", ends in "/".
std::string DefaultServerUrl();
