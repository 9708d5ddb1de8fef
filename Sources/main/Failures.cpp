#include "main/Failures.h"

#include "Tarnis/Engine.h"
#include "Utils/GLUtils.h"

#include <iostream>

int reportFailure(std::exception_ptr failure)
{
    try
    {
        std::rethrow_exception(failure);
    }
    catch (const EngineInitialisationException& error)
    {
        std::cerr << error.what() << std::endl;
        return -2;
    }
    catch (const GLErrorException& error)
    {
        std::cerr << error.what() << std::endl;
        return -3;
    }
    catch (const std::exception& error)
    {
        std::cerr << error.what() << std::endl;
        std::cerr << "Exception cought" << std::endl;
        return -4;
    }
}
