// The main program, vorla-pdf.
#include "app/shell/frame/application.h"

int main(int argc, char** argv) {
    return Application::Main(argc, argv);
}
