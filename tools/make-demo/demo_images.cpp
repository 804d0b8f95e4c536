/*
 * Builds every demo file in memory and then writes it to disk. The picture lambda encodes each
 * canvas as an 8-bit BMP in the one shared demo palette. Each of the 24 blend tables is built from
 * its own palette variant. WriteProjectFiles writes the list in order and stops at the first
 * failure.
 */
#include "tools/make-demo/demo_images.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "base/format.h"
#include "platform/files.h"
#include "tools/make-demo/bmp_writer.h"
#include "tools/make-demo/demo_palette.h"
#include "tools/make-demo/demo_sheets.h"

namespace demo {

std::vector<DemoFile> BuildDemoFiles() {
  const Palette& palette = DemoPalette();
  std::vector<DemoFile> files;
  // The lambda captures palette and files by reference, so each call appends to the same list in
  // call order.
  const auto picture = [&](std::string name, const Canvas& c) {
    files.push_back({std::move(name), EncodeBmp8(c.Width(), c.Height(), palette, c.Pixels())});
  };
  picture("bmp\\plt\\Palette.bmp", PalettePicture());
  for (int variant = 0; variant < kPaletteVariantCount; ++variant) {
    std::string name;
    // %02d pads the variant number to two digits, giving hbt00.dat to hbt23.dat.
    FormatString(name, "bmp\\hbt\\hbt%02d.dat", variant);
    files.push_back({name, BuildBlendTable(PaletteVariant(palette, variant))});
  }
  picture("bmp\\Debug.bmp", DebugPicture());
  picture("bmp\\Block.bmp", BlockSheet());
  picture("bmp\\Character1.bmp", CharacterSheet());
  // Sheets 2 to 8 give seven spare character sheets besides Character1.
  for (int sheet = 2; sheet <= 8; ++sheet) {
    std::string name;
    FormatString(name, "bmp\\Character%d.bmp", sheet);
    picture(name, SpareCharacterSheet(sheet));
  }
  picture("bmp\\Shot.bmp", ShotSheet());
  picture("bmp\\Item.bmp", ItemSheet());
  picture("bmp\\Item_Mini.bmp", ItemMiniSheet());
  picture("bmp\\Mark.bmp", MarkSheet());
  picture("bmp\\Window.bmp", WindowPicture());
  picture("bmp\\StatusWindow.bmp", StatusWindowPicture());
  picture("bmp\\Title.bmp", TitlePicture());
  picture("bmp\\GameMode.bmp", GameModePicture());
  picture("bmp\\Accessory.bmp", AccessoryPicture());
  picture("bmp\\Symbol.bmp", SymbolPicture());
  picture("bmp\\Word.bmp", WordPicture());
  picture("bmp\\WorldMapChip.bmp", WorldMapChipSheet());
  picture("bmp\\WorldEvent.bmp", WorldEventSheet());
  picture(kWorldBackImage, WorldBackPicture());
  picture(kCharaExcImage, KnightSheet());
  picture(kSwordImageLeft, SwordPicture(false));
  picture(kSwordImageRight, SwordPicture(true));
  picture(kEffectImage, BurstStrip());
  picture(kPictureImage, SignPicture());
  picture(kBackgroundImage, SkyPicture());
  return files;
}

bool WriteDemoImages(const std::filesystem::path& projectRoot, std::string& error) {
  return WriteProjectFiles(projectRoot, BuildDemoFiles(), error);
}

bool WriteProjectFiles(const std::filesystem::path& projectRoot, const std::vector<DemoFile>& files,
                       std::string& error) {
  for (const DemoFile& file : files) {
    std::string relative = file.name;
    // Converting backslashes to forward slashes lets std::filesystem split the path into folders
    // on every platform.
    std::replace(relative.begin(), relative.end(), '\\', '/');
    const std::filesystem::path path = projectRoot / relative;
    std::error_code failure;
    // The error_code overload reports failure instead of throwing, and it succeeds when the
    // folders already exist.
    std::filesystem::create_directories(path.parent_path(), failure);
    if (failure) {
      error = std::filesystem::path(relative).parent_path().string() + ": cannot be created: " + failure.message();
      return false;
    }
    // Clearing errno means only an error number set by the failed write is appended to the
    // message.
    errno = 0;
    if (!platform::WriteFileAtomic(path, file.bytes)) {
      error = relative + ": cannot be written";
      if (errno != 0) error += std::string(": ") + std::strerror(errno);
      return false;
    }
  }
  return true;
}

}  // namespace demo
