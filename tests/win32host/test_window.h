// The program's window on the real host for one test, closed at its end as
// the user would close it (switched on first: a switched-off window refuses).
#pragma once

#include "runtime/win32/windows_api.h"

#include "program/main.h"
#include "runtime/runtime.h"
#include "runtime/win32/win_host.h"

struct TestWindow {
  win32host::WinHost host;
  glimmerfen::MainWindow c;
  win32host::FormWindow* form = nullptr;

  void Open(const rt::Handlers& handlers) {
    c = glimmerfen::BindMainWindow(host.CreateForm("frm1", handlers));
    form = host.LastForm();
  }
  ~TestWindow() {
    if (form == nullptr || !form->alive()) return;
    form->SetEnabled(true);
    SendMessageW(form->window(), WM_CLOSE, 0, 0);
  }
};
