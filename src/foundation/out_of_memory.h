// The one message the buffers show: a plain box without caption or owner saying that memory ran out; and
// the guard that every user command runs under, so that running out of memory ends the command and not
// the program.
#pragma once

#include <functional>

void ShowOutOfMemory();

// Runs a user command. When memory runs out inside it, the command ends there, the out-of-memory message
// is shown and the result is false; the program goes on with what the command left in place.
bool RunCatchingOutOfMemory(const std::function<void()>& command);

// A command handler without arguments for a signal connection: calls (object->*method)() under
// RunCatchingOutOfMemory.
template <class Object, class Method> auto OutOfMemoryGuarded(Object* object, Method method) {
    return [object, method] { RunCatchingOutOfMemory([object, method] { (object->*method)(); }); };
}
