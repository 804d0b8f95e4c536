// The surfaces of the pictures the flows show over the stage: one surface
// per picture file shown, loaded from the file with the transparent colour
// and shared by every picture of that file, however its entry spells it
// (the file found: platform/loads_by_file.h; nothing draws into them), and
// per entry of the picture list, at the same position, the surface it
// shows, so that the drawing finds a picture's surface by its place in the
// list ({SURFACES_PICTURE, position}).
//
// Each surface is loaded into its own element of g_lstPictureSD, never into
// a local copied in afterwards: the loader lists the record's address for
// device recovery, which re-makes the texture there after a reset.
#include <algorithm>
#include <iterator>
#include <map>

#include "graphics/device.h"
#include "graphics/surface.h"
#include "graphics/surface_data.h"
#include "graphics/surface_file.h"
#include "platform/loads_by_file.h"
#include "scenes/stage/stage_scene.h"

std::list<DDSURFACEDATA> g_lstPictureSD;
std::vector<DDSURFACEDATA*> g_vPictureSurfaceAt;

namespace {
// The file each surface of g_lstPictureSD was loaded from.
std::map<const DDSURFACEDATA*, platform::FileIdentity> g_PictureFileOf;
}  // namespace

bool cStageScene::InsertPictureSurface(int nPosition, const std::string& strFile, int& nWidth, int& nHeight) {
  const int at = std::clamp(nPosition, 0, static_cast<int>(g_vPictureSurfaceAt.size()));
  // The name cut to a path's size, as every picture loaded by name keeps it:
  // a longer one names no file, and the load's report would copy it whole.
  char name[kPathSize];
  CopyName(name, strFile.c_str());
  const platform::FileIdentity file = platform::IdentifyFile(name);
  auto surface = std::find_if(g_lstPictureSD.begin(), g_lstPictureSD.end(),
                              [&file](const DDSURFACEDATA& loaded) { return g_PictureFileOf[&loaded] == file; });
  if (surface == g_lstPictureSD.end()) {
    surface = g_lstPictureSD.emplace(g_lstPictureSD.end());
    const int code = DDCreateSurfaceFromFile(&*surface, name, 1, g_nBpp, 0, 0, 0, 0, 0, 0, 0);
    if (!DDCheckLoadError(code)) {
      DDReleaseSurface(&*surface);
      g_lstPictureSD.erase(surface);
      return false;
    }
    g_PictureFileOf[&*surface] = file;
  }
  g_vPictureSurfaceAt.insert(g_vPictureSurfaceAt.begin() + at, &*surface);
  nWidth = surface->nWidth;
  nHeight = surface->nHeight;
  return true;
}

void cStageScene::RemovePictureSurface(int nPosition) {
  if (nPosition < 0 || nPosition >= static_cast<int>(g_vPictureSurfaceAt.size())) return;
  DDSURFACEDATA* const shown = g_vPictureSurfaceAt[static_cast<std::size_t>(nPosition)];
  g_vPictureSurfaceAt.erase(g_vPictureSurfaceAt.begin() + nPosition);
  // The file's surface goes with the last picture that shows it.
  if (std::find(g_vPictureSurfaceAt.begin(), g_vPictureSurfaceAt.end(), shown) != g_vPictureSurfaceAt.end()) return;
  const auto surface = std::find_if(g_lstPictureSD.begin(), g_lstPictureSD.end(),
                                    [shown](const DDSURFACEDATA& loaded) { return &loaded == shown; });
  if (surface == g_lstPictureSD.end()) return;
  g_PictureFileOf.erase(&*surface);
  DDReleaseSurface(&*surface);
  g_lstPictureSD.erase(surface);
}

void cStageScene::ReleasePictureSurfaces() {
  g_vPictureSurfaceAt.clear();
  DDReleaseSurfaceList(g_lstPictureSD);
  g_lstPictureSD.clear();
  g_PictureFileOf.clear();
}
