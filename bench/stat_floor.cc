// The floor of the database pass: one stat() per path named in a list, nothing else.
//
// Reads host paths, one a line, from the file given as its argument and stats each in turn,
// as cheaply as the OS allows. The whole-scan benchmark compares the database pass against
// this. Prints how many paths exist and the sum of their sizes, so the work cannot be
// optimised away and the figures can be checked against the drive.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PATH-LIST\n", argv[0]);
    return 2;
  }
  std::FILE* list = std::fopen(argv[1], "r");
  if (list == nullptr) {
    std::perror(argv[1]);
    return 2;
  }
  char* line = nullptr;
  std::size_t capacity = 0;
  long long paths = 0, existing = 0, bytes = 0;
  for (ssize_t length; (length = getline(&line, &capacity, list)) > 0;) {
    if (line[length - 1] == '\n') line[length - 1] = '\0';
    struct stat st;
    ++paths;
    if (stat(line, &st) == 0 && S_ISREG(st.st_mode)) {
      ++existing;
      bytes += st.st_size;
    }
  }
  std::free(line);
  std::fclose(list);
  std::printf("%lld paths, %lld files, %lld bytes\n", paths, existing, bytes);
  return 0;
}
