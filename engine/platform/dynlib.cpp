#include "engine/platform/dynlib.h"

#include <dlfcn.h>

#include <utility>

#include "engine/platform/paths.h"

namespace vl {

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, nullptr);
    path_ = std::move(other.path_);
  }
  return *this;
}

bool DynamicLibrary::open(const std::string& absolutePath, std::string* error) {
  close();
  if (absolutePath.empty() || absolutePath[0] != '/') {
    if (error) *error = "'" + absolutePath + "' is not an absolute path";
    return false;
  }
  handle_ = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    if (error) *error = why ? why : "dlopen failed";
    return false;
  }
  path_ = absolutePath;
  return true;
}

bool DynamicLibrary::openFromPluginDirectory(const std::string& fileName, std::string* error) {
  if (fileName.find('/') != std::string::npos) {
    if (error) *error = "'" + fileName + "' is not a plain file name";
    return false;
  }
  return open(PluginDirectory() + "/" + fileName, error);
}

void* DynamicLibrary::symbol(const char* name) const {
  return handle_ ? dlsym(handle_, name) : nullptr;
}

void DynamicLibrary::close() {
  if (handle_) dlclose(handle_);
  handle_ = nullptr;
  path_.clear();
}

}  // namespace vl
