// Single operations on files and folders by path (ANSI calls, the system's ANSI code page).
#pragma once

#include <string>

namespace win32host {

int GetAttributes(const std::string& path);  // raises when missing
bool FileExists(const std::string& path);    // any entry, folder too
void Rename(const std::string& from, const std::string& to);  // never replaces
void RenameOver(const std::string& from, const std::string& to);  // replaces a file, written through
void RemoveFile(const std::string& path);
void Copy(const std::string& from, const std::string& to);    // replaces; ':' sources too
void MakeFolder(const std::string& path);
void ShellDelete(const std::string& path);  // a missing path is deleted already
std::string ShortPath(const std::string& path);

}  // namespace win32host
