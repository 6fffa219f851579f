// Opening a file into a handle through one particular handler. Each returns
// 0 on success (the handle then holds that handler's resources) or a
// negative code, and on failure holds nothing of that handler.
#pragma once

#include "engine/media/video_file.h"

namespace vl {

// AVI reader: 0, or -1.
int VideoFileOpenAvi(bool quiet, const char* path, VideoFile* vf);
// Backends: 0; -100 backend not loaded; -1 open failed; -2 a still's
// picture could not be fetched.
int VideoFileOpenWM(const char* path, VideoFile* vf);
int VideoFileOpenQT(const char* path, VideoFile* vf);
int VideoFileOpenDS(const char* path, VideoFile* vf, bool quiet);
// Audio from a second backend while video comes from another handler
// (mix and match): 0; -100 not loaded; -1 open failed; -2 no audio.
int VideoFileOpenQTaudio(VideoFile* vf, const char* path);
int VideoFileOpenDSaudio(VideoFile* vf, const char* path);

// Asks the DirectShow backend to open audio only at its next open.
void RequestDirectShowAudioOnly(DSstruct* ds);

}  // namespace vl
