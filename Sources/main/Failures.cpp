/*
 * Rethrows a captured exception so that ordinary catch clauses can sort it by type into an exit
 * status.
 */
#include "main/Failures.h"

#include "Tarnis/Engine.h"
#include "Utils/ExitStatus.h"
#include "Utils/GLUtils.h"

#include <iostream>

int reportFailure(std::exception_ptr failure)
{
    try
    {
        // The pointer must hold an exception. The std::exception clause stands last, as it would
        // otherwise take any type derived from it.
        std::rethrow_exception(failure);
    }
    catch (const EngineInitialisationException& error)
    {
        std::cerr << error.what() << std::endl;
        return DEMO_EXIT_ENGINE;
    }
    catch (const GLErrorException& error)
    {
        std::cerr << error.what() << std::endl;
        return DEMO_EXIT_SHADERS_OR_GL;
    }
    catch (const std::exception& error)
    {
        std::cerr << error.what() << std::endl;
        std::cerr << "Exception cought" << std::endl;
        return DEMO_EXIT_OTHER;
    }
}
