/*
 * Makes the process calls fail with -1, so no child starts here; the status macros read a status
 * as a normal exit with that number as its code.
 */
#pragma once
#define WIFEXITED(s) 1
#define WEXITSTATUS(s) (s)
#define WIFSIGNALED(s) 0
#define WTERMSIG(s) 0
#define WNOHANG 1
inline int waitpid(int, int*, int) { return -1; }
inline int fork() { return -1; }
inline int execv(const char*, char* const*) { return -1; }
inline int execve(const char*, char* const*, char* const*) { return -1; }
inline int execvp(const char*, char* const*) { return -1; }
inline int setsid() { return -1; }
inline int pipe(int*) { return -1; }
inline int kill(int, int) { return -1; }
inline int dup2(int, int) { return -1; }
