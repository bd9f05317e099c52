<#
.SYNOPSIS
Builds the Marlowen kiosk for 64-bit Windows with MSVC and installs the program folder.

.DESCRIPTION
Run it in "Developer PowerShell for VS 2022" (x64 tools), from anywhere. It
  1. optionally builds QCoro and libserialport from local source checkouts into build-windows-deps\,
  2. configures and builds with the CMake preset windows-<Config> (Ninja, cl, vcpkg for
     simdjson, pugixml and nlohmann-json, Qt from QTDIR, libmpv headers from MPV_DIR),
  3. installs the program folder into -Prefix (marlowen.exe, the plug-in DLLs, data\app.dll,
     data\ui_assets\, libmpv-2.dll, libserialport.dll) and runs windeployqt on it.
See docs\WINDOWS.md for the prerequisites.

.EXAMPLE
scripts\build-windows.ps1 -QCoroSource C:\src\qcoro -SerialPortSource C:\src\libserialport
scripts\build-windows.ps1 -Config debug -Prefix C:\kiosk\marlowen
#>
param(
    [ValidateSet('release', 'debug')]
    [string]$Config = 'release',
    # The program folder to create; it is replaced.
    [string]$Prefix = (Join-Path $PSScriptRoot '..\build-windows-dist\marlowen'),
    # A QCoro checkout (0.8 or later) to build against QTDIR's Qt; sets QCORO_DIR.
    [string]$QCoroSource = '',
    # A libserialport checkout (upstream master has libserialport.sln); sets SERIALPORT_DIR.
    [string]$SerialPortSource = ''
)

$ErrorActionPreference = 'Stop'
$root = (Resolve-Path (Join-Path $PSScriptRoot '..')).Path
$deps = Join-Path $root 'build-windows-deps'
$buildType = if ($Config -eq 'debug') { 'Debug' } else { 'Release' }

function Invoke-Checked {
    param([string]$What, [scriptblock]$Command)
    & $Command
    if ($LASTEXITCODE -ne 0) { throw "$What failed (exit $LASTEXITCODE)" }
}

function Require-Variable([string]$Name, [string]$Meaning) {
    if (-not [Environment]::GetEnvironmentVariable($Name)) {
        throw "Set $Name to $Meaning (see docs\WINDOWS.md)"
    }
}

if (-not (Get-Command cl.exe -ErrorAction SilentlyContinue)) {
    throw 'cl.exe is not on PATH: run this in "Developer PowerShell for VS 2022" (x64)'
}
foreach ($tool in 'cmake', 'ninja', 'ffmpeg') {
    if (-not (Get-Command $tool -ErrorAction SilentlyContinue)) {
        throw "$tool is not on PATH (see docs\WINDOWS.md)"
    }
}
Require-Variable 'VCPKG_ROOT' 'your vcpkg clone'
Require-Variable 'QTDIR' 'the Qt kit, e.g. C:\Qt\6.5.3\msvc2019_64'
Require-Variable 'MPV_DIR' 'the libmpv SDK folder (include\mpv\client.h, libmpv-2.dll)'

if ($QCoroSource) {
    $qcoroBuild = Join-Path $deps "build\qcoro-$Config"
    $env:QCORO_DIR = Join-Path $deps 'qcoro'
    Invoke-Checked 'QCoro configure' {
        cmake -G Ninja -S $QCoroSource -B $qcoroBuild "-DCMAKE_BUILD_TYPE=$buildType" `
            "-DCMAKE_PREFIX_PATH=$env:QTDIR" "-DCMAKE_INSTALL_PREFIX=$env:QCORO_DIR" `
            -DUSE_QT_VERSION=6 -DBUILD_TESTING=OFF -DQCORO_BUILD_EXAMPLES=OFF `
            -DQCORO_WITH_QTDBUS=OFF -DQCORO_WITH_QTWEBSOCKETS=OFF -DQCORO_WITH_QML=OFF -DQCORO_WITH_QTQUICK=OFF
    }
    Invoke-Checked 'QCoro build' { cmake --build $qcoroBuild }
    Invoke-Checked 'QCoro install' { cmake --install $qcoroBuild }
}
# A QCoro built by an earlier run.
if (-not $env:QCORO_DIR -and (Test-Path (Join-Path $deps 'qcoro'))) { $env:QCORO_DIR = Join-Path $deps 'qcoro' }
Require-Variable 'QCORO_DIR' 'the QCoro install prefix built against QTDIR (or pass -QCoroSource)'

if ($SerialPortSource) {
    Invoke-Checked 'libserialport build' {
        msbuild (Join-Path $SerialPortSource 'libserialport.sln') /m /nologo /v:minimal `
            "/p:Configuration=$buildType" /p:Platform=x64
    }
    $env:SERIALPORT_DIR = Join-Path $deps 'libserialport'
    $output = Join-Path $SerialPortSource "x64\$buildType"
    foreach ($folder in 'include', 'lib', 'bin') {
        New-Item -ItemType Directory -Force (Join-Path $env:SERIALPORT_DIR $folder) | Out-Null
    }
    Copy-Item (Join-Path $SerialPortSource 'libserialport.h') (Join-Path $env:SERIALPORT_DIR 'include')
    Copy-Item (Join-Path $output 'libserialport.lib') (Join-Path $env:SERIALPORT_DIR 'lib')
    Copy-Item (Join-Path $output 'libserialport.dll') (Join-Path $env:SERIALPORT_DIR 'bin')
}
if (-not $env:SERIALPORT_DIR -and (Test-Path (Join-Path $deps 'libserialport'))) {
    $env:SERIALPORT_DIR = Join-Path $deps 'libserialport'
}
Require-Variable 'SERIALPORT_DIR' 'the libserialport folder (include\, lib\, bin\) (or pass -SerialPortSource)'

# The demo asset generator runs during the build and needs Qt's DLLs.
$env:PATH = "$env:QTDIR\bin;$env:PATH"

Push-Location $root
try {
    Invoke-Checked 'configure' { cmake --preset "windows-$Config" }
    Invoke-Checked 'build' { cmake --build --preset "windows-$Config" }
    if (Test-Path $Prefix) { Remove-Item -Recurse -Force $Prefix }
    # Installs the kiosk, the settings template and the tools, then runs windeployqt.
    Invoke-Checked 'install' { cmake --install "build-windows-$Config" --prefix $Prefix }
} finally {
    Pop-Location
}

$program = Join-Path $Prefix 'marlowen.exe'
foreach ($needed in $program, (Join-Path $Prefix 'data\app.dll'), (Join-Path $Prefix 'libmpv-2.dll'),
    (Join-Path $Prefix 'data\ui_assets\.env')) {
    if (-not (Test-Path $needed)) { throw "the program folder lacks $needed" }
}
Write-Host "program folder: $((Resolve-Path $Prefix).Path)"
Write-Host "edit data\ui_assets\.env (BASE_URL, SERIAL_PORT), then start marlowen.exe"
