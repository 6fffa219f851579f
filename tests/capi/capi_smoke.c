/* Uses the engine the way a front end does: only the public header and the
 * shared library. Checks start and stop, the time-string exports, the run
 * log in the private temporary folder, and that unloading removes the
 * script file of its own process only. Exit status 0 means every check held. */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/api/velmora.h"
#include "tests/capi/capi_check.h"

static void private_dir(char* out, size_t size) {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  const char* tmp = getenv("TMPDIR");
  if (runtime && *runtime)
    snprintf(out, size, "%s/velmora", runtime);
  else
    snprintf(out, size, "%s/velmora-%u", (tmp && *tmp) ? tmp : "/tmp", (unsigned)geteuid());
}

/* 1 when line is "XXXXXXXX,YYYY-MM-DD hh:mm:ss,TYPE,\"...\"". */
static int well_formed(const char* line) {
  static const char shape[] = "HHHHHHHH,dddd-dd-dd dd:dd:dd,";
  for (size_t i = 0; i < sizeof shape - 1; ++i) {
    char c = line[i];
    if (shape[i] == 'H' && !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return 0;
    if (shape[i] == 'd' && !(c >= '0' && c <= '9')) return 0;
    if (shape[i] != 'H' && shape[i] != 'd' && c != shape[i]) return 0;
  }
  const char* type = line + sizeof shape - 1;
  const char* comma = strchr(type, ',');
  if (!comma || comma[1] != '"') return 0;
  size_t n = strlen(line);
  return n >= 2 && line[n - 1] == '"';
}

/* Checks the run log of process pid in dir line by line and copies the
 * script file it names into script ("" when none). */
static void check_log(const char* dir, pid_t pid, char* script, size_t size) {
  char log_path[2100], line[4096];
  script[0] = '\0';
  snprintf(log_path, sizeof log_path, "%s/VL-log-%d.csv", dir, (int)pid);
  FILE* log = fopen(log_path, "r");
  CHECK(log != NULL);
  if (!log) return;
  int count = 0;
  while (fgets(line, sizeof line, log)) {
    line[strcspn(line, "\n")] = '\0';
    if (count++ == 0) {
      CHECK(strcmp(line, "Instance ID,Timestamp,Type,Message") == 0);
      continue;
    }
    CHECK(well_formed(line));
    const char* s = strstr(line, ",,\"Script file: '");
    if (s) {
      snprintf(script, size, "%s", s + strlen(",,\"Script file: '"));
      script[strcspn(script, "'")] = '\0';
    }
  }
  fclose(log);
  CHECK(count >= 4);
  CHECK(strncmp(script, dir, strlen(dir)) == 0);
}

int main(void) {
  CHECK(InitVL(NULL) == 0);
  CHECK(strcmp(GetAppVersion(), "1.7.1") == 0);
  /* The three media modules ship beside the engine library. */
  CHECK(MediaLibraryStatus() == 7);
  CHECK(strcmp(GetCleanTimeString("1:05"), "00:01:05.00") == 0);
  CHECK(strcmp(GetTimeStringFromValue(3725.5f), "01:02:05.50") == 0);
  CHECK(GetTimeStringSeconds("1:05.5") == 6550);
  CHECK(ValidateTimeString("1:2:3:4") == -2);
  CHECK(GuessMediaFileType("*LB*") == 10);
  CHECK(GetMediaFileType("") == -1);
  EndVL();

  char dir[2048], script[2100], child_script[2100];
  private_dir(dir, sizeof dir);
  check_log(dir, getpid(), script, sizeof script);
  CHECK(access(script, F_OK) == 0);

  /* A child process starts the engine with files of its own; when it exits,
   * the library's unload deletes its script and leaves its parent's. */
  pid_t child = fork();
  if (child == 0) {
    if (InitVL(NULL) != 0) _exit(3);
    EndVL();
    exit(0); /* runs the library's unload */
  }
  int status = 0;
  CHECK(child > 0 && waitpid(child, &status, 0) == child);
  CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  check_log(dir, child, child_script, sizeof child_script);
  CHECK(strcmp(child_script, script) != 0);
  CHECK(access(child_script, F_OK) != 0);
  CHECK(access(script, F_OK) == 0);

  if (failures == 0) printf("capi smoke: all checks passed\n");
  return failures == 0 ? 0 : 1;
}
