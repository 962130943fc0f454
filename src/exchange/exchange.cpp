// Student list exchange library.
