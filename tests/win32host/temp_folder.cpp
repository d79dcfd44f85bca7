#include "temp_folder.h"

#include "runtime/win32/windows_api.h"

#include <stdexcept>
#include <vector>

#include "folder_tree.h"

namespace {

void RemoveTree(const std::string& path) {
  ForEachEntry(path, [&](const std::string& name, unsigned long attributes) {
    const std::string full = path + "\\" + name;
    SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
      RemoveTree(full);
    else
      DeleteFileA(full.c_str());
  });
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  RemoveDirectoryA(path.c_str());
}

}  // namespace

TempFolder::TempFolder() {
  static int count = 0;
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  std::string base = temp;
  if (!base.empty() && base.back() == '\\') base.pop_back();
  // The second folder of process 1234 is w32host_1234_2, so parallel runs stay apart.
  path_ = base + "\\w32host_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++count);
  // Process ids are reused, so a run that never reached its destructor may have left this name,
  // and CreateDirectoryA fails on an existing folder.
  RemoveTree(path_);
  if (!CreateDirectoryA(path_.c_str(), nullptr)) throw std::runtime_error("cannot make " + path_);
}

TempFolder::~TempFolder() { RemoveTree(path_); }

void TempFolder::Write(const std::string& name, const std::string& bytes, unsigned long attributes) const {
  const std::string full = *this / name;
  HANDLE h = CreateFileA(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write " + full);
  DWORD wrote = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
  CloseHandle(h);
  // Once a file is read-only, another Write to it throws, as CREATE_ALWAYS cannot replace it.
  if (attributes != 0) SetFileAttributesA(full.c_str(), attributes);
}

void TempFolder::Folder(const std::string& name, unsigned long attributes) const {
  const std::string full = *this / name;
  if (!CreateDirectoryA(full.c_str(), nullptr)) throw std::runtime_error("cannot make " + full);
  if (attributes != 0) SetFileAttributesA(full.c_str(), attributes | FILE_ATTRIBUTE_DIRECTORY);
}

std::string TempFolder::Read(const std::string& name) const { return ReadWholeFile(*this / name); }

bool TempFolder::Exists(const std::string& name) const {
  return GetFileAttributesA((*this / name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadWholeFile(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::string();
  std::string bytes;
  std::vector<char> buffer(65536);
  DWORD got = 0;
  // A successful read of 0 bytes marks the end: 100000 bytes come as 65536, 34464, then 0.
  while (ReadFile(h, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr) && got > 0)
    bytes.append(buffer.data(), got);
  CloseHandle(h);
  return bytes;
}
