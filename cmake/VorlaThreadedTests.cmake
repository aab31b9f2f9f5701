# The tests that start threads. `make tsan` builds only these test programs, under
# ThreadSanitizer, and registers only the suites named here with CTest. Each entry is a test
# program (the name given to vorla_library or vorla_tests), "=", and the gtest filter of its
# threaded suites. Code that starts threads of its own adds its tests here.
set(VORLA_THREADED_TESTS
    "pdfcore_base=*"
    "pdfcore_codecs=FlateDecode.FiltersDecodeInParallel:FlateCompress.*"
    "pdfcore_colour=ColorSpaces.Threads*:FunctionCache.*"
    "pdfcore_fonts=FreeTypeFace.*Thread*:FreeTypeFace.FaceLockIsRecursive:FontCMap.*Threads:ParsedCMapCacheTest.*Threads:SystemFontList.Threads*"
    "pdfcore_graphics=GlyphMaskCacheTest.*:CairoSurfaceKindsTest.*"
    "pdfcore_parser=PdfFileTest.*Access*:PdfFileTest.Threads*:SaveContext.*"
    "pdfcore_pdf_document=*"
    "pdfcore_document_compare=CompareDocumentsTest.*"
    "pdfcore_document_combine=*"
    "document_interop=DocumentWorkersTest.*"
    "common_bus=BusEventLoop.*"
    "common_observer=ThreadLauncher.*"
    "app_worker_progress=ProgressRequests.*"
    "app_recognize=RecognizeThread.*"
    "app_message_markup=OpenLinkTest.*"
    "launcher_update=UpdateClientTest.*"
    "convert=BaseConverterThreads.*"
    "app_viewer_pipe=ServerPipeTest.*"
    "viewers_channel=*"
    "viewers_peekhandler=PeekHandlerTest.*"
    "printforge_server=JobThreads.*"
    "platform_pipe_socket=PipeServerSocketTest.WakeEndsEveryWait:PipeServerSocketTest.AnotherUsersClientIsLeftUnserved"
    "vorla_ocr=Passes.CancelFromAnotherThread"
    "ocr_interop=OcrPageJobThreads.*:OcrDriverThreads.*"
    "app_scripting=ScriptWatchdog.*"
    "app_ribbon=StampFiles.*"
    "app_layout=Navigator.*"
    "app_view=PageSizeSetupThreads.*:TextPageRange.*"
    "app_search_pane=SearchReportRelayTest.*"
    "app_error_report=ReportUpload.*"
    "platform_printing=PrinterListTest.TheRequest*"
    "platform_lazy_libraries=LazyLibraryThreads.*"
)

# The gtest filter of a test program's threaded suites, empty when it has none.
function(vorla_threaded_test_filter name out)
    set(filter "")
    foreach(entry IN LISTS VORLA_THREADED_TESTS)
        string(FIND "${entry}" "=" split)
        string(SUBSTRING "${entry}" 0 ${split} program)
        if(program STREQUAL name)
            math(EXPR start "${split} + 1")
            string(SUBSTRING "${entry}" ${start} -1 filter)
        endif()
    endforeach()
    set(${out} "${filter}" PARENT_SCOPE)
endfunction()
