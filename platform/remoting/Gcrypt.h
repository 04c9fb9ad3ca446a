#pragma once

// Makes libgcrypt ready for use, once per process: the library wants its version checked and its
// initialisation declared finished before the first call. Another part of the program may have
// done so already.
void InitGcrypt();
