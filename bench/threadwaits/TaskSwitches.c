/*
 * Counts context switches and core time per thread of the calling process and sums them by kind:
 * main, llvmpipe or other. shelf_task_switches walks /proc/self/task into the task array, then
 * gets its totals by calling shelf_task_switches_since against an empty snapshot, so totals and
 * differences come from one loop. To measure an interval, take a snapshot at each end and pass
 * both to shelf_task_switches_since.
 */
#define _GNU_SOURCE
#include "TaskSwitches.h"

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* If the file can't be opened or is empty, buf keeps what the caller put there, so callers start
   it as an empty string. */
static int readLine(const char* path, char* buf, size_t size) {
  FILE* f = fopen(path, "r");
  if (!f) return 0;
  const int ok = fgets(buf, (int)size, f) != NULL;
  fclose(f);
  return ok;
}

static void readSwitches(const char* path, long* voluntary, long* involuntary) {
  *voluntary = *involuntary = 0;
  FILE* f = fopen(path, "r");
  if (!f) return;
  char line[256];
  while (fgets(line, sizeof line, f)) {
    /* Matching from the line's start keeps the nonvoluntary line out of this branch; 24 and 27 are
       the prefix lengths, so atol begins right after the colon. */
    if (strncmp(line, "voluntary_ctxt_switches:", 24) == 0) *voluntary = atol(line + 24);
    else if (strncmp(line, "nonvoluntary_ctxt_switches:", 27) == 0) *involuntary = atol(line + 27);
  }
  fclose(f);
}

int shelf_task_switches(ShelfTaskSwitches* out) {
  memset(out, 0, sizeof *out);
  DIR* dir = opendir("/proc/self/task");
  if (!dir) return 0;
  const long self = (long)getpid();
  struct dirent* e;
  while ((e = readdir(dir)) != NULL) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    char path[320], comm[64] = "";
    snprintf(path, sizeof path, "/proc/self/task/%s/comm", e->d_name);
    readLine(path, comm, sizeof comm);
    snprintf(path, sizeof path, "/proc/self/task/%s/status", e->d_name);
    long v = 0, i = 0;
    readSwitches(path, &v, &i);
    char sched[128] = "";
    snprintf(path, sizeof path, "/proc/self/task/%s/schedstat", e->d_name);
    readLine(path, sched, sizeof sched);
    const long long runNs = atoll(sched);
    const long tid = atol(e->d_name);
    /* On Linux the main thread's id equals the process id. That test comes first, so the main
       thread is 0 whatever its name; a thread named llvmpipe-3 matches on its first 8 characters
       and gets 1. */
    const int kind = tid == self ? 0 : strncmp(comm, "llvmpipe", 8) == 0 ? 1 : 2;
    /* Threads beyond the array's end are missing from the totals too, since those are summed from
       the array. */
    if (out->tasks < kShelfMaxTasks) {
      out->task[out->tasks].tid = tid;
      out->task[out->tasks].waits = v;
      out->task[out->tasks].preempted = i;
      out->task[out->tasks].runNs = runNs;
      out->task[out->tasks].kind = kind;
      ++out->tasks;
    }
  }
  closedir(dir);
  /* Static storage makes this all zero, so tasks is 0, no thread finds a partner and the
     "difference" is the full count. */
  static const ShelfTaskSwitches none;
  const ShelfTaskSwitches sum = shelf_task_switches_since(&none, out);
  out->mainWaits = sum.mainWaits, out->mainPreempted = sum.mainPreempted;
  out->rasterWaits = sum.rasterWaits, out->rasterPreempted = sum.rasterPreempted;
  out->otherWaits = sum.otherWaits, out->otherPreempted = sum.otherPreempted;
  out->rasterThreads = sum.rasterThreads, out->otherThreads = sum.otherThreads;
  out->mainRunNs = sum.mainRunNs, out->rasterRunNs = sum.rasterRunNs, out->otherRunNs = sum.otherRunNs;
  return 1;
}

ShelfTaskSwitches shelf_task_switches_since(const ShelfTaskSwitches* before, const ShelfTaskSwitches* after) {
  /* The copy carries over after's task list, whose entries stay running counts; only the totals
     become differences. */
  ShelfTaskSwitches d = *after;
  d.mainWaits = d.mainPreempted = d.rasterWaits = d.rasterPreempted = d.otherWaits = d.otherPreempted = 0;
  d.rasterThreads = d.otherThreads = 0;
  d.mainRunNs = d.rasterRunNs = d.otherRunNs = 0;
  for (int a = 0; a < after->tasks; ++a) {
    long v = after->task[a].waits, i = after->task[a].preempted;
    long long ns = after->task[a].runNs;
    /* A thread with 40 waits before and 55 after adds 15; one without a partner in before adds its
       whole count. */
    for (int b = 0; b < before->tasks; ++b)
      if (before->task[b].tid == after->task[a].tid) {
        v -= before->task[b].waits;
        i -= before->task[b].preempted;
        ns -= before->task[b].runNs;
        break;
      }
    switch (after->task[a].kind) {
      case 0:
        d.mainWaits += v, d.mainPreempted += i, d.mainRunNs += ns;
        break;
      case 1:
        d.rasterWaits += v, d.rasterPreempted += i, d.rasterRunNs += ns, ++d.rasterThreads;
        break;
      default:
        d.otherWaits += v, d.otherPreempted += i, d.otherRunNs += ns, ++d.otherThreads;
    }
  }
  return d;
}
