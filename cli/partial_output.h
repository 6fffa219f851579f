// The output file is written under a hidden temporary name beside its
// final one and renamed only when the render succeeded, so a failed or
// stopped render never leaves a half-written file under the user's name
// (and never destroys the file that was there before).
#pragma once

#include <string>

namespace vlcli {

class PartialOutput {
 public:
  PartialOutput() = default;
  PartialOutput(const PartialOutput&) = delete;
  PartialOutput& operator=(const PartialOutput&) = delete;
  // Removes the temporary file unless it was committed.
  ~PartialOutput();

  // Reserves a hidden partial beside target, named by partial_name.h (the
  // extension kept so that tools looking at the name still see the
  // format). target must be a regular file or not exist (output_target.h).
  // False with *error set when the folder cannot take a new file.
  bool create(const std::string& target, std::string* error);
  const std::string& path() const { return temp_; }
  // Moves the finished file to the target name, replacing the regular file
  // that was there; refuses when anything else is there now.
  bool commit(std::string* error);
  // Deletes the temporary file now.
  void discard();

 private:
  std::string target_;
  std::string temp_;
};

}  // namespace vlcli
