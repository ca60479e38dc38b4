// The compiled programs, each fetched and compiled once for every instance
// of it: the demo, which index.html has asked for already, and
// flagwave-mkflag's conversion, fetched when a picture or a link needs it.

const compiled_programs = {};  // by name: a promise of the compiled module
// What index.html asked for before this script ran, by file name, each
// taken by the first to need it.
const early_fetches = window.flagwave_early || {};

function fetched(name, early) {
    return (early || fetch(name)).then(response => {
        if (!response.ok)
            throw new Error(`${name}: HTTP ${response.status} ${response.statusText}`.trim());
        return response;
    });
}

// Compiled as it arrives where the server names it as WebAssembly.
function compiled(name) {
    if (!compiled_programs[name]) {
        const program = fetched(name + ".wasm", early_fetches[name + ".wasm"]).then(response =>
            response.headers.get("Content-Type") === "application/wasm"
                ? WebAssembly.compileStreaming(response)
                : response.arrayBuffer().then(bytes => WebAssembly.compile(bytes)));
        delete early_fetches[name + ".wasm"];
        compiled_programs[name] = program;
        program.catch(() => { delete compiled_programs[name]; });
    }
    return compiled_programs[name];
}

// The script that makes instances of a program, loaded once: index.html
// may have asked for it already.
function loaded_script(name, maker) {
    if (window[maker])
        return Promise.resolve(window[maker]);
    let script = document.querySelector(`script[src="${name}.js"]`);
    if (!script) {
        script = document.createElement("script");
        script.src = name + ".js";
        document.head.append(script);
    }
    return new Promise((resolve, reject) => {
        script.addEventListener("load", () => resolve(window[maker]));
        script.addEventListener("error", () => {
            script.remove();
            reject(new Error(`cannot load ${name}.js`));
        });
    });
}

// An instance of the program that has not started; page is its side of
// the page (Module.page in vga/web), print takes each line it prints.
async function instance(name, maker, page, print) {
    const [create, module] = await Promise.all([loaded_script(name, maker), compiled(name)]);
    return create({
        noInitialRun: true,
        thisProgram: name,
        page: page,
        print: line => print(line, false),
        printErr: line => print(line, true),
        instantiateWasm(imports, receive) {
            WebAssembly.instantiate(module, imports).then(made => receive(made, module));
            return {};
        },
    });
}
