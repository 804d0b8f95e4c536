// The surfaces of the pictures the flows show over the stage: one surface,
// loaded from the picture's file with the transparent colour, per entry of
// the picture list and at the same position, so that the drawing finds a
// picture's surface by its place in the list ({SURFACES_PICTURE, position}).
//
// Each surface is loaded into its own element of g_lstPictureSD, never into
// a local copied in afterwards: the loader lists the record's address for
// device recovery, which re-makes the texture there after a reset.
#include <algorithm>
#include <iterator>

#include "graphics/device.h"
#include "graphics/surface.h"
#include "graphics/surface_data.h"
#include "graphics/surface_file.h"
#include "scenes/stage/stage_scene.h"

std::list<DDSURFACEDATA> g_lstPictureSD;

bool cStageScene::InsertPictureSurface(int nPosition, const std::string& strFile, int& nWidth, int& nHeight) {
  const int at = std::clamp(nPosition, 0, static_cast<int>(g_lstPictureSD.size()));
  const auto surface = g_lstPictureSD.emplace(std::next(g_lstPictureSD.begin(), at));
  // The name cut to a path's size, as every picture loaded by name keeps it:
  // a longer one names no file, and the load's report would copy it whole.
  char name[kPathSize];
  CopyName(name, strFile.c_str());
  const int code = DDCreateSurfaceFromFile(&*surface, name, 1, g_nBpp, 0, 0, 0, 0, 0, 0, 0);
  if (!DDCheckLoadError(code)) {
    DDReleaseSurface(&*surface);
    g_lstPictureSD.erase(surface);
    return false;
  }
  nWidth = surface->nWidth;
  nHeight = surface->nHeight;
  return true;
}

void cStageScene::RemovePictureSurface(int nPosition) {
  if (nPosition < 0 || nPosition >= static_cast<int>(g_lstPictureSD.size())) return;
  const auto surface = std::next(g_lstPictureSD.begin(), nPosition);
  DDReleaseSurface(&*surface);
  g_lstPictureSD.erase(surface);
}

void cStageScene::ReleasePictureSurfaces() {
  DDReleaseSurfaceList(g_lstPictureSD);
  g_lstPictureSD.clear();
}
