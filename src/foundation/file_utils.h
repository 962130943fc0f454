// Whole-file reading and writing, existence tests and folders.
//
// Paths are code-page texts with "/" separators; the platform layer converts them to UTF-8 where they
// meet the file system. Contents are bytes: no line-end or code-page translation.
#pragma once

#include "foundation/byte_buffer.h"
#include "foundation/text_list.h"

#include <string>

// Appends the file's content to text, every byte of it (zero bytes included), read in pieces of 32,768
// bytes. Returns the length of text afterwards, or -1 when the file cannot be opened (text unchanged).
int ReadTextFile(const std::string& path, std::string& text);

// Writes text up to its first zero byte: with overwrite into a new or emptied file ("wb"), else appended
// ("ab+", created when missing). Returns 0, or -1 when the file cannot be opened or the write fails.
int WriteTextFile(const std::string& path, const std::string& text, bool overwrite);

// Replaces the buffer's content with the file's bytes. Returns the new length, or -1 when the file cannot
// be opened (buffer unchanged) or the buffer cannot grow (after the out-of-memory message; the buffer
// then holds what was read so far).
int ReadFileToBuffer(const std::string& path, CByteBuffer& buffer);

// Writes the buffer's content: mode 1 appends ("ab+", created when missing), any other mode creates or
// empties the file ("wb"). Returns 0, or -1 when the file cannot be opened or the write fails.
int WriteBufferToFile(const std::string& path, const CByteBuffer& buffer, int mode);

// WriteBufferToFile for paths of at most 260 bytes; a longer path is refused with -1 and nothing is
// written (cutting it would name another file).
int SaveBufferToFile(const std::string& path, const CByteBuffer& buffer, int mode);

// True when a file or folder stands at the path. The path is a name, not a pattern: "*" and "?" match only
// themselves, so "result ??.csv" never answers for "result xy.csv".
bool FileExists(const std::string& path);

// Creates every folder level of the path (each text before a "/", then the whole path), ignoring every
// failure; always 0. Callers that need the folder test it with FileExists.
int CreateDirectoryPath(const std::string& path);

// Appends the entries of dir ("." and ".." left out, in name order) to list: full paths with fullPaths,
// else names relative to dir, prefixed by prefix + "/" when prefix is not empty. With recurse, a folder's
// entries follow the folder's own entry (symbolic links to folders are not followed). Returns the size of
// list afterwards, or 0 when dir cannot be listed (list unchanged).
int ListDirectory(const std::string& dir, CTextList& list, bool recurse, bool fullPaths,
                  const std::string& prefix = std::string());
