/*
 * Builds the renderer launcher from a static template and runs it from ChooseRendererAtStartup.
 * The constructor binds the two radio buttons to g_Boot.m_nRenderer (values 1 and 0) and the check
 * box to g_Boot.m_bNoLauncher. OnInitDialog attaches those bindings and calls UpdateControls, and
 * the start command calls UpdateData before saving g_Boot.
 */
#include "shell/launcher_dialog.h"

#include "base/report.h"
#include "base/screen_size.h"
#include "model/settings/paths.h"
#include "model/settings/system_data.h"
#include "model/user/options.h"
#include "shell/system_ini.h"

const platform::DialogTemplate& LauncherTemplate() {
  using K = platform::DialogItemKind;
  // Built on the first call and shared by every launcher after it.
  static const platform::DialogTemplate dialog{
      "launcher", 222, 171, true,
      {
          {1075, K::Bitmap, "", 7, 7, 20, 21, nullptr},
          {IDC_LAUNCHER_START, K::DefaultPushButton, "ゲーム開始", 80, 105, 50, 25, "start"},
          {IDC_LAUNCHER_CANCEL, K::PushButton, "ゲーム中止", 80, 140, 50, 18, "cancel"},
          {-1, K::GroupBox, "描画モード", 15, 15, 190, 55, nullptr},
          {IDC_LAUNCHER_DIRECT3D, K::RadioButton, "Direct3D", 20, 30, 42, 10, "renderer=1"},
          {IDC_LAUNCHER_DIRECTDRAW, K::RadioButton, "DirectDraw", 80, 30, 45, 10, "renderer=0"},
          {-1, K::Static, "詳細な設定は環境設定ファイル「System.ini」で行って下さい。", 20, 50, 177, 12, nullptr},
          {IDC_LAUNCHER_NO_LAUNCHER, K::CheckBox, "次回からこのダイアログを表示しない", 50, 85, 120, 10, "hide"},
      }};
  return dialog;
}

cLauncherDialog::cLauncherDialog(int ownerX, int ownerY) : cDialog(LauncherTemplate()) {
  // Centred over the 640x480 client of the main window; no cursor warp.
  SetStoredPosition(ownerX + (kScreenWidth / 2 - 187), ownerY + (kScreenHeight / 2 - 136));
  m_vRadios.emplace_back(IDC_LAUNCHER_DIRECT3D, &g_Boot.m_nRenderer, 1);
  m_vRadios.emplace_back(IDC_LAUNCHER_DIRECTDRAW, &g_Boot.m_nRenderer, 0);
  m_vCheckBoxes.emplace_back(IDC_LAUNCHER_NO_LAUNCHER, &g_Boot.m_bNoLauncher);
}

void cLauncherDialog::OnInitDialog() {
  cDialog::OnInitDialog();
  SetTitle(g_SystemData.m_strTitle);
  // AddChild is given the addresses of vector elements, which any later growth of the vectors
  // would invalidate, so they are filled only in the constructor.
  for (cRadioButton& radio : m_vRadios) {
    radio.Attach(this);
    AddChild(&radio);
  }
  for (cCheckBox& check : m_vCheckBoxes) {
    check.Attach(this);
    AddChild(&check);
  }
  UpdateControls();
}

int cLauncherDialog::OnCommand(unsigned wParam, long lParam) {
  const int result = cDialog::OnCommand(wParam, lParam);
  // The low word of wParam is the control's ID; commands other than the two buttons give back the
  // base class's answer.
  switch (wParam & 0xFFFF) {
    case IDC_LAUNCHER_START:
      UpdateData();
      // Not kept, the choice still holds for this run.
      if (g_Boot.SaveFile(g_astrFilePath[PATH_BOOT]) == 0)
        ReportErrorF("%s の保存に失敗しました！", g_astrFilePath[PATH_BOOT]);
      End(1);
      return 1;
    case IDC_LAUNCHER_CANCEL:
      End(0);
      return 1;
    default:
      return result;
  }
}

int ChooseRendererAtStartup(SYSTEMINIDATA& ini, int ownerX, int ownerY) {
  // Below 2 the ini's renderer choice stands untouched and no file is read.
  if (ini.nDirect3D < 2) return 1;
  g_Boot.LoadFile(g_astrFilePath[PATH_BOOT]);
  if (g_Boot.m_bNoLauncher == 0) {
    cLauncherDialog launcher(ownerX, ownerY);
    if (launcher.DoModal() == 0) return 0;
  }
  // Also reached when the launcher is hidden, so the saved choice decides without asking.
  ini.nDirect3D = g_Boot.UsesDirect3D() ? 1 : 0;
  return 1;
}
