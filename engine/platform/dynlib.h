// Modules the engine loads at run time. They are always loaded by absolute
// path from the plugin folder, never through the search path or the current
// directory.
#pragma once

#include <string>

namespace vl {

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary() { close(); }
  DynamicLibrary(DynamicLibrary&& other) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // Loads an absolute path with RTLD_NOW | RTLD_LOCAL. On failure returns
  // false with dlerror()'s text (or the reason) in *error.
  bool open(const std::string& absolutePath, std::string* error);

  // Loads fileName from PluginDirectory().
  bool openFromPluginDirectory(const std::string& fileName, std::string* error);

  // The address of an exported symbol, or null.
  void* symbol(const char* name) const;

  template <typename Fn>
  Fn function(const char* name) const {
    return reinterpret_cast<Fn>(symbol(name));
  }

  bool isOpen() const { return handle_ != nullptr; }
  const std::string& path() const { return path_; }
  void close();

 private:
  void* handle_ = nullptr;
  std::string path_;
};

}  // namespace vl
