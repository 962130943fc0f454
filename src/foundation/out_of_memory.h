// The one message the buffers show: a plain box saying that memory ran out.
#pragma once

void ShowOutOfMemory();
