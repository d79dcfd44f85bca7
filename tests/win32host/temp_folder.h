// A fresh folder under the temporary folder for one test, removed with
// everything in it at the end.
#pragma once

#include <string>

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

  // name is relative; attributes as Windows numbers them (0: leave).
  void Write(const std::string& name, const std::string& bytes, unsigned long attributes = 0) const;
  void Folder(const std::string& name, unsigned long attributes = 0) const;
  std::string Read(const std::string& name) const;  // "" when missing
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
};

// Reads a whole file by its full path (the share mode lets another handle
// hold it open for writing).
std::string ReadWholeFile(const std::string& path);
