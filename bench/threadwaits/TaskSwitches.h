/* How often a process's threads stopped to wait, read from /proc/self/task/ * /status: a
   thread's voluntary context switches are the times it blocked (on this driver a futex wait:
   the main thread on a fence or a full queue, a rasteriser thread on its next bin), its
   involuntary ones the times the scheduler took its core away. Shared by the booth benchmark,
   which reads the game in its own process, and shelfshot-thread-waits.so, preloaded into glref,
   so both programs are counted the same way. */
#ifndef SHELF_TASK_SWITCHES_H
#define SHELF_TASK_SWITCHES_H

#ifdef __cplusplus
extern "C" {
#endif

enum { kShelfMaxTasks = 128 };

typedef struct ShelfTaskSwitches {
  long mainWaits, mainPreempted;           /* the thread whose id is the process's */
  long rasterWaits, rasterPreempted;       /* threads named llvmpipe-N (Mesa's rasteriser) */
  long otherWaits, otherPreempted;         /* every other thread */
  int rasterThreads, otherThreads;
  long long mainRunNs, rasterRunNs, otherRunNs; /* time on a core (schedstat), nanoseconds */
  /* Each thread's own counts, so a difference pairs threads by id (one that ended in between
     counts nothing, one that started counts from its start). */
  int tasks;
  struct {
    long tid, waits, preempted;
    long long runNs;
    int kind; /* 0 main, 1 rasteriser, 2 other */
  } task[kShelfMaxTasks];
} ShelfTaskSwitches;

/* Fills `out` with the counts so far; 0 when /proc cannot be read. */
int shelf_task_switches(ShelfTaskSwitches* out);

/* What each thread of `after` added since `before` (thread counts: those of `after`). */
ShelfTaskSwitches shelf_task_switches_since(const ShelfTaskSwitches* before, const ShelfTaskSwitches* after);

#ifdef __cplusplus
}
#endif

#endif
