// The tasks of a FreeRTOS program: every ready list from the highest
// priority down, the delayed lists, the pending-ready list and the
// suspended list, read through the debugger's expressions. The kernel's
// lists are file-static, so they are found by their symbols' addresses.
var priorities = 5; // configMAX_PRIORITIES of the program
var current = 0;

function num(expression) {
  return Debug.evaluate(expression);
}

function pointerAt(symbol) {
  return num("*(unsigned*)" + num("&" + symbol));
}

function walk(list, state) {
  var count = num("((List_t*)" + list + ")->uxNumberOfItems");
  var item = num("(unsigned)((List_t*)" + list + ")->xListEnd.pxNext");
  for (var i = 0; i < count; i++) {
    var tcb = num("(unsigned)((ListItem_t*)" + item + ")->pvOwner");
    var name = num("((TCB_t*)" + tcb + ")->pcTaskName");
    var priority = num("((TCB_t*)" + tcb + ")->uxPriority");
    if (tcb == current)
      Threads.add(name, priority, "executing", 0);
    else
      Threads.add(name, priority, state, tcb);
    item = num("(unsigned)((ListItem_t*)" + item + ")->pxNext");
  }
}

function update() {
  current = num("(unsigned)pxCurrentTCB");
  var ready = num("&pxReadyTasksLists");
  var size = num("sizeof(List_t)");
  for (var p = priorities - 1; p >= 0; p--)
    walk(ready + p * size, "runnable");
  walk(pointerAt("pxDelayedTaskList"), "wait");
  walk(pointerAt("pxOverflowDelayedTaskList"), "wait");
  walk(num("&xPendingReadyList"), "runnable");
  walk(num("&xSuspendedTaskList"), "suspended");
}

// The registers a task saved when it was switched out: r4 to r11 by the
// kernel, then r0 to r3, r12, lr, pc and xpsr by the processor; sp is
// above both. Registers the frame does not hold read 0.
function getregs(tcb) {
  var sp = num("(unsigned)((TCB_t*)" + tcb + ")->pxTopOfStack");
  function word(offset) {
    return num("*(unsigned*)" + (sp + offset));
  }
  var registers = [word(32), word(36), word(40), word(44), word(0), word(4), word(8), word(12),
                   word(16), word(20), word(24), word(28), word(48), sp + 64, word(52), word(56), word(60)];
  while (registers.length < 64)
    registers.push(0);
  return registers;
}
