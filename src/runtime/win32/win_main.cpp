// The program's entry: builds the Win32 host and runs Main on it. An error
// that Main does not handle ends the program the way a run-time library
// does: with a message box that gives the error's number and text.
// The one file of the host that calls the program: nothing includes it, and
// the host library leaves it out.
#include "runtime/win32/windows_api.h"

#include <exception>
#include <string>

#include "program/main.h"
#include "runtime/win32/win_host.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  win32host::WinHost host;
  try {
    glimmerfen::Main(host);
  } catch (const rt::Error& e) {
    host.MessageBox("Run-time error '" + std::to_string(e.number()) + "':\r\n\r\n" + e.text(), rt::kBoxStop,
                    host.ProgramTitle());
    host.End();
  } catch (const std::exception& e) {
    host.MessageBox("Run-time error '51':\r\n\r\nInternal error (" + std::string(e.what()) + ")", rt::kBoxStop,
                    host.ProgramTitle());
    host.End();
  }
  return 0;
}
