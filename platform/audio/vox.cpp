/*
 * Stands in for loading the player library: LoadLibraryA and GetProcAddress answer only for one
 * fixed module object, while the factory handed out and the refusal sink sit in atomics that tests
 * and the music manager may replace at any time.
 */
#include "platform/audio/vox.h"

#include <atomic>
#include <cstring>

#include "platform/audio/ogg_player.h"

namespace platform {

struct VoxModule {};

namespace {

VoxModule g_VoxModule;
std::atomic<CreateVoxFunction> g_Factory{CreateOggPlayer};
std::atomic<VoxRefusalSink> g_RefusalSink{nullptr};

}  // namespace

HMODULE LoadLibraryA(const char* name) {
  // The name is compared without regard to case, so "VOX.DLL" also loads; each successful call
  // returns the same address.
  return name && strcasecmp(name, "Vox.dll") == 0 ? &g_VoxModule : nullptr;
}

CreateVoxFunction GetProcAddress(HMODULE module, const char* name) {
  if (module != &g_VoxModule || !name || std::strcmp(name, "CreateVox") != 0) return nullptr;
  return g_Factory.load();
}

int FreeLibrary(HMODULE module) { return module == &g_VoxModule ? 1 : 0; }

void SetVoxRefusalSink(VoxRefusalSink sink) { g_RefusalSink.store(sink); }

void TellVoxRefusal(std::string_view windowsPath, std::string_view reason) {
  if (const VoxRefusalSink sink = g_RefusalSink.load()) sink(windowsPath, reason);
}

void SetVoxFactoryForTests(CreateVoxFunction factory) { g_Factory.store(factory); }
void RestoreVoxFactory() { g_Factory.store(CreateOggPlayer); }

}  // namespace platform
