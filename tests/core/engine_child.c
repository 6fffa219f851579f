/* A separate process that uses the engine the way a program does: it loads
 * the shared library, starts the engine, prints "ready <pid> <InitVL result>"
 * and waits for a line (or the end) on stdin before it stops. The run-file
 * tests start it to see what a second process finds and leaves behind. */
#include <stdio.h>
#include <unistd.h>

#include "engine/api/velmora.h"

int main(void) {
  int result = InitVL(NULL);
  printf("ready %d %d\n", (int)getpid(), result);
  fflush(stdout);
  char line[16];
  if (!fgets(line, sizeof line, stdin)) line[0] = '\0';
  EndVL();
  return result == 0 ? 0 : 1;
}
