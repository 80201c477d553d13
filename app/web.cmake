# The program for pages: fractal-tree.js, an ES module whose default export
# makes an instance of the program on the canvas given, and
# fractal-tree.wasm; as small as they go: the smaller allocator, no file
# system, and of the module's settings only those the element gives. The
# element fetches the program itself: the module names no place of its own
# (import.meta), which a bundler would write as a path of the machine it ran
# on.
target_link_options(fractal-tree PRIVATE -sENVIRONMENT=web -Os -sMALLOC=emmalloc -sFILESYSTEM=0 -sMODULARIZE=1
                    -sEXPORT_ES6=1 -sEXPORT_NAME=createFractalTree -sUSE_ES6_IMPORT_META=0
                    -sINCOMING_MODULE_JS_API=canvas,startPaused,instantiateWasm -sTEXTDECODER=2 -sSUPPORT_LONGJMP=0)
